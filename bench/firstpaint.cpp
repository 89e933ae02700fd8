// Preloaded into a program by the bench (LD_PRELOAD) to see, from outside the
// program, when its first paint reaches the X server. Qt's xcb platform plugin
// sends a painted backing store with xcb_shm_put_image (MIT-SHM) or, without
// shared memory, with xcb_put_image, and then flushes the connection; both are
// calls into libxcb that the preload can stand in front of. The time of the
// first flush after the first image, on the system-wide monotonic clock, is
// written to the file named by BENCH_PAINT_LOG. With BENCH_EXIT_AT_PAINT set,
// the program ends right there: a profiler then sees start-up to first paint.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

struct xcb_connection_t;
struct xcb_void_cookie_t { unsigned int sequence; };

namespace {

bool imageSent = false;
bool recorded = false;

// The real function: the platform plugin is loaded with local symbols, so its
// libraries are not in the global scope that RTLD_NEXT searches; ask them.
template <typename F>
F next(const char *name, const char *library)
{
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        if (void *handle = dlopen(library, RTLD_LAZY))
            symbol = dlsym(handle, name);
    }
    if (!symbol) {
        std::fprintf(stderr, "firstpaint: no %s in %s\n", name, library);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

void record()
{
    recorded = true;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char *path = std::getenv("BENCH_PAINT_LOG")) {
        if (FILE *f = std::fopen(path, "w")) {
            std::fprintf(f, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fclose(f);
        }
    }
    if (std::getenv("BENCH_EXIT_AT_PAINT"))
        _exit(0);
}

} // namespace

extern "C" {

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, uint32_t drawable, uint32_t gc,
                                    uint16_t total_width, uint16_t total_height,
                                    uint16_t src_x, uint16_t src_y, uint16_t src_width,
                                    uint16_t src_height, int16_t dst_x, int16_t dst_y,
                                    uint8_t depth, uint8_t format, uint8_t send_event,
                                    uint32_t shmseg, uint32_t offset)
{
    using Fn = decltype(&xcb_shm_put_image);
    static const Fn real = next<Fn>("xcb_shm_put_image", "libxcb-shm.so.0");
    imageSent = true;
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t *c, uint8_t format, uint32_t drawable,
                                uint32_t gc, uint16_t width, uint16_t height, int16_t dst_x,
                                int16_t dst_y, uint8_t left_pad, uint8_t depth,
                                uint32_t data_len, const uint8_t *data)
{
    using Fn = decltype(&xcb_put_image);
    static const Fn real = next<Fn>("xcb_put_image", "libxcb.so.1");
    imageSent = true;
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len,
                data);
}

int xcb_flush(xcb_connection_t *c)
{
    using Fn = decltype(&xcb_flush);
    static const Fn real = next<Fn>("xcb_flush", "libxcb.so.1");
    const int result = real(c);
    if (imageSent && !recorded)
        record();
    return result;
}

} // extern "C"
