// Compiled into every program that links engine_render: fontconfig and Pango
// keep process-wide caches that live until exit (and SDL's D-Bus connection
// does the same for the window), which LeakSanitizer would otherwise report
// as leaks in every test and tool that draws text.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" __attribute__((used)) const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libdbus-1.so\n";
}
