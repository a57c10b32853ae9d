// Under the leak sanitizer: fontconfig, which cairo asks for its fonts, keeps
// what it loads for the whole process and never gives some of it back. That
// is fontconfig's own, once a process; the chart's tests pass it over.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
