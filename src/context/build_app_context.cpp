// Placeholder until the compiled-in context exists.
