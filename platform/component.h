#pragma once
// The base of the system's components: a name and the destroy notification. A component that
// keeps a raw pointer to another links itself with FreeNotification and clears the pointer in
// Notification when the other one is destroyed.
#include <string>
#include <vector>

enum TOperation { opInsert, opRemove };

class TComponent {
 public:
  TComponent() = default;
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;

  // Links this component and `other` both ways: each is told when the other is destroyed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

 protected:
  // Called with opRemove while `component` is being destroyed; compare the pointer only.
  virtual void Notification(TComponent* component, TOperation operation) {}

 private:
  void Unlink(TComponent* other);

  std::vector<TComponent*> linked_;
};
