#pragma once
// Whether this machine can reach a network, read from its interfaces and
// routes; no request is sent anywhere.
#include <optional>
#include <span>
#include <string>

namespace platform {

enum class NetworkReach {
  None,      // no interface but loopback is up with an address
  Local,     // an interface is up, but there is no default route out
  Internet,  // an interface is up and a default route leaves through one
};

// The engine's three answers. A desktop's network is a local area network
// (wired or Wi-Fi); it has no carrier data network.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

struct NetworkInterfaceState {
  std::string name;
  bool up = false;        // up and running
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

struct NetworkRoute {
  std::string interfaceName;
  bool isDefault = false;  // 0.0.0.0/0 or ::/0
  bool usable = false;     // up and not a reject route
};

NetworkReach ClassifyNetwork(std::span<const NetworkInterfaceState> interfaces,
                             std::span<const NetworkRoute> routes);

// Reads the machine now (getifaddrs, /proc/net/route, /proc/net/ipv6_route).
NetworkReach CurrentNetworkReach();
NetworkReachability InternetReachability();

// Tests and the debug console pretend a network state; none restores the real one.
void SetNetworkReachOverride(std::optional<NetworkReach> reach);

}  // namespace platform
