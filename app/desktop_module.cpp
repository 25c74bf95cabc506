#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/desktop.h"

namespace valdora {

#ifdef VALDORA_DESKTOP_MODULE

int runDesktop(const PlayOptions& options) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path = (ec ? std::filesystem::path(".") : self.parent_path()) / VALDORA_DESKTOP_MODULE;
    // Bound at once, so a module that does not fit this executable is refused here with the
    // loader's reason rather than failing mid-game.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::cerr << "valdora play: the window's module could not be loaded (" << dlerror()
                  << "); build it with `make build`, or play headless with `valdora run` or `valdora demo`\n";
        return kDesktopNoWindow;
    }
    using Entry = int (*)(const PlayOptions*);
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "valdora_play_in_window"));
    if (!entry) {
        std::cerr << "valdora play: " << path << " is not the window's module of this build\n";
        dlclose(module);
        return kDesktopNoWindow;
    }
    // Left loaded: the front end's libraries keep threads and handlers of their own to the end.
    return entry(&options);
}

#else

int runDesktop(const PlayOptions&) {
    std::cerr << "valdora play: this build has no desktop front end (SDL2, OpenGL, OpenAL or Dear ImGui was "
                 "missing when it was configured); run tools/install-deps and configure again, or play headless "
                 "with `valdora run` or `valdora demo`\n";
    return kDesktopNoWindow;
}

#endif

}  // namespace valdora
