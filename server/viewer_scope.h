// Who a signed-in teacher may see: the administrator every class and student, a teacher only
// their own classes and the students in them. Every page and form under /teacher/ asks here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store.h"

namespace zol::server {

class ViewerScope {
  public:
    ViewerScope(Store& store, const Account& viewer);

    const Account& viewer() const { return viewer_; }
    bool is_administrator() const { return viewer_.role == Role::administrator; }
    const std::vector<SchoolClass>& classes() const { return classes_; }
    std::optional<SchoolClass> find_class(std::int64_t id) const;
    // The students of the viewer's classes (the administrator: every student), in account
    // order; with `class_id`, of that class alone.
    std::vector<Account> students(std::optional<std::int64_t> class_id = std::nullopt) const;
    // A student the viewer may see and change; nullopt for anyone else.
    std::optional<Account> student(std::int64_t id) const;

  private:
    Store& store_;
    Account viewer_;
    std::vector<SchoolClass> classes_;
};

}  // namespace zol::server
