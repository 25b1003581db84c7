/* Loaded by the dynamic-loading tests. */
__attribute__((visibility("default"))) int probe_answer(int x) { return x * 2 + 1; }
