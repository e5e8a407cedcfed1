// Looks at the game's real window on an X server (Xvfb in the tests), the way
// a player would see it:
//   murok-x11-probe wait TITLE-PREFIX TIMEOUT-MS   prints the id of the window
//   murok-x11-probe size WID                       prints WIDTHxHEIGHT of the client area
//   murok-x11-probe grab WID                       checks the 1280x960 image is a fourfold
//                                                  stretch, prints the FNV-1a 64 hash of
//                                                  the 320x240 frame it shows
//   murok-x11-probe layout WID X Y W H             checks the picture fills X,Y,W,H of the
//                                                  window as a whole-multiple stretch on
//                                                  black bars; prints the frame's hash, the
//                                                  pixels that break the stretch and the
//                                                  pixels outside it that are not black
//   murok-x11-probe resize WID W H                 resizes the window, as a user dragging
//                                                  its corner does
//   murok-x11-probe close WID                      asks the window to close, as the
//                                                  title bar's close button does
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// FNV-1a 64 over the frame's bytes, as the headless runner's trace has it.
uint64_t FrameHash(const uint32_t* frame) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
  for (size_t i = 0; i < 320 * 240 * 4; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
  return h;
}

Window Find(Display* d, Window w, const char* prefix) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    bool match = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], prefix);
    if (children) XFree(children);
  }
  return found;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: murok-x11-probe wait|size|grab|layout|resize|close ...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "murok-x11-probe: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  std::string cmd = argv[1];
  if (cmd == "wait" && argc == 4) {
    long timeout = std::atol(argv[3]);
    for (long waited = 0; waited <= timeout; waited += 50) {
      Window w = Find(d, DefaultRootWindow(d), argv[2]);
      if (w) {
        std::printf("%lu\n", static_cast<unsigned long>(w));
        return 0;
      }
      usleep(50000);
    }
    std::fprintf(stderr, "murok-x11-probe: no window titled %s...\n", argv[2]);
    return 1;
  }
  Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 10));
  if (cmd == "size") {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    std::printf("%dx%d\n", a.width, a.height);
    return 0;
  }
  if (cmd == "grab") {
    XImage* img = XGetImage(d, w, 0, 0, 1280, 960, AllPlanes, ZPixmap);
    if (!img) {
      std::fprintf(stderr, "murok-x11-probe: cannot read the window image\n");
      return 1;
    }
    static uint32_t frame[320 * 240];
    long mixed = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        uint32_t p = static_cast<uint32_t>(XGetPixel(img, 4 * x, 4 * y)) & 0xFFFFFF;
        frame[y * 320 + x] = p;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx)
            if ((static_cast<uint32_t>(XGetPixel(img, 4 * x + dx, 4 * y + dy)) & 0xFFFFFF) != p) ++mixed;
      }
    XDestroyImage(img);
    std::printf("%016llx %ld\n", static_cast<unsigned long long>(FrameHash(frame)), mixed);
    return 0;
  }
  if (cmd == "layout" && argc == 7) {
    int px = std::atoi(argv[3]), py = std::atoi(argv[4]), pw = std::atoi(argv[5]), ph = std::atoi(argv[6]);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img || pw % 320 != 0 || ph != pw / 320 * 240) {
      std::fprintf(stderr, "murok-x11-probe: cannot read the window image\n");
      return 1;
    }
    int scale = pw / 320;
    static uint32_t frame[320 * 240];
    long mixed = 0, outside = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        uint32_t p = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
        bool in = x >= px && x < px + pw && y >= py && y < py + ph;
        if (!in) {
          if (p != 0) ++outside;
          continue;
        }
        int fx = (x - px) / scale, fy = (y - py) / scale;
        if ((x - px) % scale == 0 && (y - py) % scale == 0) frame[fy * 320 + fx] = p;
      }
    for (int y = py; y < py + ph && y < a.height; ++y)
      for (int x = px; x < px + pw && x < a.width; ++x)
        if ((static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF) !=
            frame[(y - py) / scale * 320 + (x - px) / scale])
          ++mixed;
    XDestroyImage(img);
    std::printf("%016llx %ld %ld\n", static_cast<unsigned long long>(FrameHash(frame)), mixed, outside);
    return 0;
  }
  if (cmd == "resize" && argc == 5) {
    XResizeWindow(d, w, static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
    XSync(d, False);
    return 0;
  }
  if (cmd == "close") {
    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XSync(d, False);
    return 0;
  }
  std::fprintf(stderr, "murok-x11-probe: unknown command %s\n", cmd.c_str());
  return 2;
}
