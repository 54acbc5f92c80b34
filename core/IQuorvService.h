#pragma once
// A named service of the core asset, alive for the whole application.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class IQuorvService {
 public:
  virtual ~IQuorvService() = default;
  virtual void Initialize() = 0;
  virtual void Disable() = 0;
  virtual std::string Name() const = 0;
};

// Makes a service the core asset appends after its authored ones.
class ServiceCreator {
 public:
  virtual ~ServiceCreator() = default;
  virtual std::unique_ptr<IQuorvService> CreateService() = 0;
};

// Service types by the name the core asset's content lists them under. The
// layer that defines a service adds it in its Registration.cpp, next to its
// components, so the game and content-check know the same services:
//   ServiceTypes::Add("Offer", [] { return std::make_unique<OfferController>(); });
class ServiceTypes {
 public:
  using Factory = std::function<std::unique_ptr<IQuorvService>()>;
  static bool Add(const std::string& name, Factory factory);
  static bool Remove(const std::string& name);
  // Null when no type has that name.
  static const Factory* Find(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace qv
