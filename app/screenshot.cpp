// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "app/screenshot.h"

const uint8_t kScreenshotHeader[54] = {};
void WriteScreenshot() {}
