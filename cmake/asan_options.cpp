// Linked into every test program of a sanitizer build. This toolchain's leak
// checker can record a bogus block of dynamic thread storage from its
// __tls_get_addr hook and crash in its tracer at exit, depending only on how
// the binary is laid out. Without the hook leaks are still checked;
// ASAN_OPTIONS of the run still override this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
