/*
 * Entry point; all of the program's work happens inside corvela::app::run.
 */
#include "app/run.hpp"

int main() { corvela::app::run(); }
