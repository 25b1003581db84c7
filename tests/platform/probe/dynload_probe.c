/* Loaded by the dynamic-loading tests. */
#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
int probe_answer(int x) { return x * 2 + 1; }
