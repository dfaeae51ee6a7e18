// Debian's cpp-httplib is a shared library built without ThreadSanitizer: its
// own synchronisation (function-local statics, its thread pool) is invisible
// to the sanitizer, which then reports races between its worker threads.
// Calls made from inside that library are not checked; our handlers and the
// code under test still are.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libcpp-httplib.so\n";
}
#endif
