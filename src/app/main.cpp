#include <cstdio>

int main() {
    std::puts("Corvela: the desktop program is not there yet; the database layer and its tests are.");
    return 0;
}
