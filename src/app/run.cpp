// Placeholder until the start-up sequence exists.
