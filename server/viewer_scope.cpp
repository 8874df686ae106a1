/*
 * Settles which classes and students one viewer reaches. The classes are read from the store once,
 * at construction, while students and student read the accounts afresh at each call and judge them
 * against that list through find_class.
 */
#include "server/viewer_scope.h"

#include <algorithm>

namespace zol::server {

// A class added to the store after this is not seen; that takes a new scope.
ViewerScope::ViewerScope(Store& store, const Account& viewer)
    : store_(store),
      viewer_(viewer),
      classes_(viewer.role == Role::administrator ? store.classes() : store.classes_of(viewer.id)) {
}

std::optional<SchoolClass> ViewerScope::find_class(std::int64_t id) const {
    const auto found = std::find_if(classes_.begin(), classes_.end(),
                                    [id](const SchoolClass& c) { return c.id == id; });
    if (found == classes_.end())
        return std::nullopt;
    return *found;
}

std::vector<Account> ViewerScope::students(std::optional<std::int64_t> class_id) const {
    std::vector<Account> seen;
    for (const Account& account : store_.accounts()) {
        if (!account.is_student())
            continue;
        // The administrator also sees a student who has no class yet.
        const bool in_scope =
            account.class_id ? find_class(*account.class_id).has_value() : is_administrator();
        // Comparing the optionals leaves out a student without a class whenever class_id is given.
        if (in_scope && (!class_id || account.class_id == class_id))
            seen.push_back(account);
    }
    return seen;
}

std::optional<Account> ViewerScope::student(std::int64_t id) const {
    const auto account = store_.find_account(id);
    // A teacher's account gives nullopt here even when the administrator asks.
    if (!account || !account->is_student())
        return std::nullopt;
    const bool in_scope =
        account->class_id ? find_class(*account->class_id).has_value() : is_administrator();
    if (!in_scope)
        return std::nullopt;
    return account;
}

}  // namespace zol::server
