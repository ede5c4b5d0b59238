// Placeholder main until the backends are in.
int main() { return 0; }
