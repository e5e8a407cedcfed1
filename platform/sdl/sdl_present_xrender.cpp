/*
 * Copies each frame into a pixmap on the X server and has the server stretch it into the window.
 * Start checks what the window and server support before it creates anything, and keeps the
 * objects in x for drawing and stop. A draw uploads the frame, paints the bars if asked, sets the
 * scale and composites. Without MUROK_HAVE_XRENDER, start reports failure, so the caller moves on
 * to another path.
 */
#include "platform/sdl/sdl_present_xrender.h"

#if defined(MUROK_HAVE_XRENDER)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

namespace {
struct XRenderPresenter {
  // Borrowed from SDL and not closed here. Non-null also means started: draw and stop return at
  // once without it.
  Display* display = nullptr;
  Window window = 0;
  Pixmap framePixmap = 0;
  Picture framePicture = 0;
  Picture windowPicture = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // wraps the caller's frame; never owns it
  int scaledW = 0, scaledH = 0;
};
XRenderPresenter x;

// The transform maps window pixels back to frame pixels.
void SetScale(int w, int h) {
  // The picture keeps its transform on the server, so it is sent again only when the size changes.
  if (w == x.scaledW && h == x.scaledH) return;
  XTransform t {};
  // For a picture 640 wide the factor is 320 / 640 = 0.5, so window column 100 reads frame column
  // 50. Zero sizes are turned away in XRenderPresenterDraw before they could divide here.
  t.matrix[0][0] = XDoubleToFixed(static_cast<double>(kPresentFrameWidth) / w);
  t.matrix[1][1] = XDoubleToFixed(static_cast<double>(kPresentFrameHeight) / h);
  t.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(x.display, x.framePicture, &t);
  x.scaledW = w;
  x.scaledH = h;
}
}  // namespace

bool XRenderPresenterStart(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  Window w = info.info.x11.window;
  int eventBase = 0, errorBase = 0;
  if (!XRenderQueryExtension(d, &eventBase, &errorBase)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes)) return false;
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(d, attributes.visual);
  XRenderPictFormat* frameFormat = XRenderFindStandardFormat(d, PictStandardRGB24);
  if (!windowFormat || !frameFormat || attributes.depth < 24) return false;

  x.display = d;
  x.window = w;
  // The depth must match the RGB24 format of the picture made on it, or the server refuses the
  // picture.
  x.framePixmap = XCreatePixmap(d, w, kPresentFrameWidth, kPresentFrameHeight, 24);
  x.gc = XCreateGC(d, x.framePixmap, 0, nullptr);
  x.framePicture = XRenderCreatePicture(d, x.framePixmap, frameFormat, 0, nullptr);
  x.windowPicture = XRenderCreatePicture(d, w, windowFormat, 0, nullptr);
  XRenderSetPictureFilter(d, x.framePicture, const_cast<char*>(FilterNearest), nullptr, 0);
  // 0x00RRGGBB words are the server's 24-bit TrueColor pixels in 32 bits.
  x.image = XCreateImage(d, attributes.visual, 24, ZPixmap, 0, nullptr, kPresentFrameWidth, kPresentFrameHeight,
                         32, kPresentFrameWidth * 4);
  // The frame has four bytes per pixel; a server that packs 24-bit pixels more tightly would
  // misread its rows. Stop frees what was created so far.
  if (!x.image || x.image->bits_per_pixel != 32) {
    XRenderPresenterStop();
    return false;
  }
  // A new picture has no scaling yet, so a size remembered from an earlier start must not suppress
  // the first SetScale.
  x.scaledW = x.scaledH = 0;
  XSync(d, False);
  return true;
}

void XRenderPresenterDraw(const uint32_t* frame, const PresentRect& picture, int w, int h, bool bars) {
  if (!x.display || picture.w <= 0 || picture.h <= 0) return;
  x.image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(frame));
  XPutImage(x.display, x.framePixmap, x.gc, x.image, 0, 0, 0, 0, kPresentFrameWidth, kPresentFrameHeight);
  // XPutImage has taken the pixels by now, so the caller may reuse its frame.
  x.image->data = nullptr;
  if (bars) {
    XRenderColor black {0, 0, 0, 0xFFFF};
    // Top, bottom, left and right. With a 640 by 480 picture at x = 80 in an 800 by 480 window,
    // the first two have no height and the sides are 80 wide each.
    XRectangle around[4] = {
        {0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(picture.y)},
        {0, static_cast<short>(picture.y + picture.h), static_cast<unsigned short>(w),
         static_cast<unsigned short>(h - picture.y - picture.h)},
        {0, static_cast<short>(picture.y), static_cast<unsigned short>(picture.x),
         static_cast<unsigned short>(picture.h)},
        {static_cast<short>(picture.x + picture.w), static_cast<short>(picture.y),
         static_cast<unsigned short>(w - picture.x - picture.w), static_cast<unsigned short>(picture.h)}};
    XRenderFillRectangles(x.display, PictOpSrc, x.windowPicture, &black, around, 4);
  }
  SetScale(picture.w, picture.h);
  XRenderComposite(x.display, PictOpSrc, x.framePicture, None, x.windowPicture, 0, 0, 0, 0, picture.x, picture.y,
                   static_cast<unsigned>(picture.w), static_cast<unsigned>(picture.h));
  // Xlib buffers requests; without the flush the frame could wait there until later traffic.
  XFlush(x.display);
}

void XRenderPresenterStop() {
  if (!x.display) return;
  if (x.image) {
    // XDestroyImage frees the data it points to, and the frame belongs to the caller.
    x.image->data = nullptr;
    XDestroyImage(x.image);
  }
  if (x.windowPicture) XRenderFreePicture(x.display, x.windowPicture);
  if (x.framePicture) XRenderFreePicture(x.display, x.framePicture);
  if (x.gc) XFreeGC(x.display, x.gc);
  if (x.framePixmap) XFreePixmap(x.display, x.framePixmap);
  XSync(x.display, False);
  // Clearing the state makes a second stop harmless and lets start run again.
  x = XRenderPresenter {};
}

#else

bool XRenderPresenterStart(SDL_Window*) { return false; }
void XRenderPresenterDraw(const uint32_t*, const PresentRect&, int, int, bool) {}
void XRenderPresenterStop() {}

#endif
