// SPDX-License-Identifier: MIT
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "PngFile.h"

namespace qln::tool {
namespace {

// Releases a COM object when it goes.
template <typename Interface>
class Held {
 public:
  Held() = default;
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  ~Held() {
    if (object_ != nullptr) {
      object_->Release();
    }
  }
  Interface **Out() { return &object_; }
  Interface *operator->() const { return object_; }
  Interface *Get() const { return object_; }

 private:
  Interface *object_ = nullptr;
};

// COM for this thread while the image is made, if nobody set it up before.
class ComOnThisThread {
 public:
  ComOnThisThread() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ComOnThisThread(const ComOnThisThread &) = delete;
  ComOnThisThread &operator=(const ComOnThisThread &) = delete;
  ~ComOnThisThread() {
    if (started_) {
      CoUninitialize();
    }
  }

 private:
  bool started_;
};

std::string Failed(const char *step, HRESULT result) {
  char words[96];
  std::snprintf(words, sizeof words, "cannot make the PNG image: %s failed (0x%08lX)", step,
                static_cast<unsigned long>(result));
  return words;
}

// The Windows Imaging Component's encoder takes blue, green, red, alpha.
std::vector<BYTE> BgraOf(const RasterImage &image) {
  std::vector<BYTE> pixels(image.Rgba().begin(), image.Rgba().end());
  for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
    std::swap(pixels[at], pixels[at + 2]);
  }
  return pixels;
}

}  // namespace

// Windows has no libpng of its own; its imaging component writes PNG.
bool EncodePng(const RasterImage &image, std::string &bytes, std::string &error) {
  const ComOnThisThread com;
  const auto width = static_cast<UINT>(image.Width());
  const auto height = static_cast<UINT>(image.Height());
  std::vector<BYTE> pixels = BgraOf(image);
  Held<IWICImagingFactory> factory;
  Held<IStream> stream;
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> options;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // The first failure's words stay; the steps after it are not taken.
  error.clear();
  const auto step = [&](const char *what, HRESULT done) {
    if (FAILED(done) && error.empty()) {
      error = Failed(what, done);
    }
    return SUCCEEDED(done);
  };
  const bool made =
      step("starting the Windows Imaging Component",
           CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void **>(factory.Out()))) &&
      step("a stream in memory", CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) &&
      step("the PNG encoder", factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
      step("the encoder's start", encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
      step("a frame", encoder->CreateNewFrame(frame.Out(), options.Out())) &&
      step("the frame's start", frame->Initialize(options.Get())) &&
      step("the frame's size", frame->SetSize(width, height)) &&
      step("the pixel format", frame->SetPixelFormat(&format)) &&
      (format == GUID_WICPixelFormat32bppBGRA || step("the pixel format", E_NOTIMPL)) &&
      step("the pixels", frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())) &&
      step("the frame's end", frame->Commit()) && step("the image's end", encoder->Commit());
  HGLOBAL memory = nullptr;
  STATSTG stat{};
  if (!made || !step("reading the image", GetHGlobalFromStream(stream.Get(), &memory)) ||
      !step("reading the image", stream->Stat(&stat, STATFLAG_NONAME))) {
    return false;
  }
  const void *encoded = GlobalLock(memory);
  if (encoded == nullptr) {
    error = "cannot make the PNG image: out of memory";
    return false;
  }
  bytes.assign(static_cast<const char *>(encoded), static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}

}  // namespace qln::tool
