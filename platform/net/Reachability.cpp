/*
 * Judges how far the machine's network reaches from the kernel's interface list and route tables.
 * CurrentNetworkReach reads both afresh on each call and passes them to ClassifyNetwork, which
 * works on its arguments alone; an override, held in an atomic, skips the reading. No packet is
 * sent, so Internet means that a usable default route exists, not that a host answered.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// Route flags from <linux/route.h>.
constexpr unsigned kRouteUp = 0x0001;
// A reject route matches traffic only to refuse it, so it is no way out even when marked up.
constexpr unsigned kRouteReject = 0x0200;

// None = no override; otherwise the NetworkReach value + 1.
std::atomic<int> overrideReach{0};

// The system lists an interface once per address, so entries are merged by name: a name seen with
// an IPv4 and an IPv6 address yields one state. If the call fails the list is empty, which
// classifies as None.
std::vector<NetworkInterfaceState> ReadInterfaces() {
  std::vector<NetworkInterfaceState> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_name == nullptr) continue;
    NetworkInterfaceState* entry = nullptr;
    for (auto& e : out)
      if (e.name == a->ifa_name) entry = &e;
    if (entry == nullptr) entry = &out.emplace_back(NetworkInterfaceState{a->ifa_name});
    entry->up = entry->up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
    entry->loopback = entry->loopback || (a->ifa_flags & IFF_LOOPBACK);
    // An interface may be listed without an address, so the pointer is checked first.
    const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
    entry->hasAddress = entry->hasAddress || family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return out;
}

// Appends to out and throws if a flags field is not hexadecimal, possibly after adding some
// routes; the caller handles both. A table that cannot be opened adds nothing.
void ReadRoutes(std::vector<NetworkRoute>& out) {
  // IPv4: Iface Destination Gateway Flags ... Mask (hex).
  std::ifstream v4("/proc/net/route");
  std::string line;
  std::getline(v4, line);  // header
  while (std::getline(v4, line)) {
    std::istringstream in(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(in >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    const unsigned f = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
    // Both fields must be zero: a zero destination with a non-zero mask covers only part of the
    // address space. Flags 0003 are usable, 0201 are not.
    out.push_back({iface, dest == "00000000" && mask == "00000000",
                   (f & kRouteUp) != 0 && (f & kRouteReject) == 0});
  }
  // IPv6: dest plen src splen nexthop metric refcnt use flags iface.
  std::ifstream v6("/proc/net/ipv6_route");
  while (std::getline(v6, line)) {
    std::istringstream in(line);
    std::string dest, plen, src, splen, hop, metric, refcnt, use, flags, iface;
    if (!(in >> dest >> plen >> src >> splen >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
    const unsigned f = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
    // The default route is 32 zero digits with prefix length 00. Flags 00200200 carry the reject
    // bit without the up bit, so that route is unusable.
    out.push_back({iface, dest == std::string(32, '0') && plen == "00",
                   (f & kRouteUp) != 0 && (f & kRouteReject) == 0});
  }
}

}  // namespace

NetworkReach ClassifyNetwork(std::span<const NetworkInterfaceState> interfaces,
                             std::span<const NetworkRoute> routes) {
  // A name missing from the interface list counts as not live, so a route through it is ignored.
  auto live = [&](const std::string& name) {
    for (const auto& i : interfaces)
      if (i.name == name) return i.up && !i.loopback && i.hasAddress;
    return false;
  };
  bool anyLive = false;
  for (const auto& i : interfaces) anyLive = anyLive || live(i.name);
  if (!anyLive) return NetworkReach::None;
  for (const auto& r : routes)
    if (r.isDefault && r.usable && live(r.interfaceName)) return NetworkReach::Internet;
  // Something is live but has no usable default route, for instance when the only default route
  // belongs to an interface that is down.
  return NetworkReach::Local;
}

NetworkReach CurrentNetworkReach() {
  // Stored values are shifted by one so that zero can mean no override; a stored 1 gives back the
  // enumerator with value 0.
  if (const int o = overrideReach.load(); o != 0) return static_cast<NetworkReach>(o - 1);
  const std::vector<NetworkInterfaceState> interfaces = ReadInterfaces();
  std::vector<NetworkRoute> routes;
  try {
    ReadRoutes(routes);
  } catch (const std::exception&) {
    // Drops routes read before the failure too, so the answer is then at most Local.
    routes.clear();  // an unreadable route table reads as no way out
  }
  return ClassifyNetwork(interfaces, routes);
}

// Local and Internet give the same answer here, so a network without a default route still counts
// as reachable.
NetworkReachability InternetReachability() {
  return CurrentNetworkReach() == NetworkReach::None ? NetworkReachability::NotReachable
                                                     : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void SetNetworkReachOverride(std::optional<NetworkReach> reach) {
  overrideReach.store(reach ? static_cast<int>(*reach) + 1 : 0);
}

}  // namespace platform
