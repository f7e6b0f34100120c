// Linked into the test binaries of the sanitizer build only (DASH_SANITIZE).
//
// Mesa keeps some memory until the process ends, referenced from its own
// globals. When a test's window closes, SDL and the GL loaders unload Mesa's
// libraries; that memory then shows as a leak from an "<unknown module>", which
// no LeakSanitizer suppression can name. This dlclose, found before the C
// library's, leaves the GL loaders and drivers loaded, so that LeakSanitizer
// sees their memory as theirs (tests/lsan.supp). Every other library closes as usual.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

namespace {

bool IsGraphicsLibrary(const char* path) {
    if (!path) return false;
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    if (std::strstr(path, "/dri/")) return true;  // the drivers: swrast_dri.so, iris_dri.so, ...
    for (const char* prefix : {"libGL", "libEGL", "libglapi", "libgallium"})
        if (std::strncmp(file, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

}  // namespace

extern "C" int dlclose(void* handle) {
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map &&
        IsGraphicsLibrary(map->l_name))
        return 0;
    return next(handle);
}
