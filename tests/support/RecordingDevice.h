#pragma once
// A device backend for tests that keeps every address it is asked to open (after eng::Device's
// own check) instead of opening it.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Device.h"

class RecordingDevice : public eng::DeviceBackend {
  public:
    using Opened = std::shared_ptr<std::vector<std::string>>;
    // Installs a recording device and returns the list it fills.
    static Opened Install() {
        auto opened = std::make_shared<std::vector<std::string>>();
        eng::Device::SetBackend(std::make_unique<RecordingDevice>(opened));
        return opened;
    }
    explicit RecordingDevice(Opened opened) : opened_(std::move(opened)) {}
    void SetClipboard(const std::string& text) override { clip_ = text; }
    std::string GetClipboard() override { return clip_; }
    bool OpenURL(const std::string& url) override {
        opened_->push_back(url);
        return true;
    }
    std::string PreferredLocale() override { return "en_US"; }

  private:
    Opened opened_;
    std::string clip_;
};
