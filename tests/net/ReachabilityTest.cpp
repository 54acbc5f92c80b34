#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::NetworkReach;

TEST(Reachability, ClassifiesInterfacesAndRoutes) {
  const platform::NetworkInterfaceState lo{"lo", true, true, true};
  const platform::NetworkInterfaceState eth{"eth0", true, false, true};
  const platform::NetworkInterfaceState ethDown{"eth0", false, false, true};
  const platform::NetworkInterfaceState ethNoAddress{"eth0", true, false, false};
  const platform::NetworkRoute viaEth{"eth0", true, true};
  const platform::NetworkRoute viaLo{"lo", true, true};
  const platform::NetworkRoute rejected{"eth0", true, false};
  const platform::NetworkRoute subnet{"eth0", false, true};
  struct Case {
    std::vector<platform::NetworkInterfaceState> interfaces;
    std::vector<platform::NetworkRoute> routes;
    NetworkReach reach;
  };
  const Case cases[] = {
      {{}, {}, NetworkReach::None},
      {{lo}, {viaLo}, NetworkReach::None},
      {{lo, ethDown}, {viaEth}, NetworkReach::None},
      {{lo, ethNoAddress}, {viaEth}, NetworkReach::None},
      {{lo, eth}, {subnet}, NetworkReach::Local},
      {{lo, eth}, {rejected, subnet}, NetworkReach::Local},
      {{lo, eth}, {viaLo}, NetworkReach::Local},
      {{lo, eth}, {subnet, viaEth}, NetworkReach::Internet},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ClassifyNetwork(c.interfaces, c.routes), c.reach);
}

TEST(Reachability, TheEngineAnswerAndTheOverride) {
  const NetworkReach real = platform::CurrentNetworkReach();  // whatever this machine has
  EXPECT_EQ(platform::InternetReachability() == platform::NetworkReachability::NotReachable,
            real == NetworkReach::None);
  platform::SetNetworkReachOverride(NetworkReach::None);
  EXPECT_EQ(platform::InternetReachability(), platform::NetworkReachability::NotReachable);
  platform::SetNetworkReachOverride(NetworkReach::Local);
  EXPECT_EQ(platform::InternetReachability(),
            platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  platform::SetNetworkReachOverride(std::nullopt);
  EXPECT_EQ(platform::CurrentNetworkReach(), real);
}

}  // namespace
