// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HeliosModel.h"
#include "Shows.h"
#include "output/FakeClock.h"

namespace qln::output::helios::test {

// A Helios DAC as it is plugged in: the name and firmware it reports, and
// what opening it comes to.
struct Dac {
  std::string name;
  UsbOutcome opens = UsbOutcome::Done;
  std::uint32_t firmware = 6;
};

// Models of Helios DACs on one bus and one fake clock, in the order given.
class PluggedDacs {
 public:
  explicit PluggedDacs(const std::vector<Dac> &dacs) {
    std::vector<ModelPlug> plugs;
    for (const Dac &dac : dacs) {
      sinks_.push_back(std::make_unique<CheckingSink>());
      models_.push_back(std::make_unique<HeliosModel>(clock, *sinks_.back(),
                                                      ModelSettings{.name = dac.name, .firmware = dac.firmware}));
      plugs.push_back({models_.back().get(), dac.opens});
    }
    bus_ = std::make_unique<ModelBus>(std::move(plugs));
  }

  ModelBus &Bus() { return *bus_; }
  HeliosModel &Model(std::size_t index) { return *models_[index]; }
  const CheckingSink &Sink(std::size_t index) const { return *sinks_[index]; }
  std::size_t Size() const { return models_.size(); }

  output::test::FakeClock clock;

 private:
  std::vector<std::unique_ptr<CheckingSink>> sinks_;
  std::vector<std::unique_ptr<HeliosModel>> models_;
  std::unique_ptr<ModelBus> bus_;
};

}  // namespace qln::output::helios::test
