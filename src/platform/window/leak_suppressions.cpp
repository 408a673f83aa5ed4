// The GL driver stack (Mesa, LLVM, X11, D-Bus) keeps allocations until the process ends; leak
// checks of sanitizer builds should report ours only. Unused without LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLX.so\n"
         "leak:libEGL\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libSDL2\n"
         "leak:libglapi.so\n";
}
