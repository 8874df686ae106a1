#include "server/class_commands.h"

#include "server/secrets.h"
#include "server/server.h"

namespace zol::server {
namespace {

constexpr int done = 0;
constexpr int refused = 1;
constexpr int wrong_use = 2;

int usage(std::ostream& err) {
    err << "usage: zolmath-server class add NAME | list | remove NAME | reset-password NAME | "
           "teacher-password | report [--questions] [--csv]\n";
    return wrong_use;
}

int add(Store& store, const std::string& name, std::ostream& out, std::ostream& err) {
    if (const std::string problem = name_problem(name); !problem.empty()) {
        err << "zolmath-server: " << problem << "\n";
        return refused;
    }
    if (name == teacher_name || store.find_account(name)) {
        err << "zolmath-server: the name '" << name << "' is taken\n";
        return refused;
    }
    const std::string password = one_time_password();
    const auto id = store.add_account(name, hash_password(password), true);
    if (!id) {
        err << "zolmath-server: the name '" << name << "' is taken\n";
        return refused;
    }
    out << "Added " << name << " (account " << *id << "). One-time password for the first "
        << "sign-in:\n"
        << password << "\n";
    return done;
}

int list(Store& store, std::ostream& out) {
    out << "id\tname\tpassword\n";
    for (const Account& account : store.accounts())
        out << account.id << "\t" << account.name << "\t"
            << (account.must_change ? "one-time" : "own") << "\n";
    return done;
}

int remove(Store& store, const std::string& data_folder, const std::string& name, std::ostream& out,
           std::ostream& err) {
    const auto account = store.find_account(name);
    if (!account || account->is_teacher()) {
        err << "zolmath-server: no student is called '" << name << "'\n";
        return refused;
    }
    store.remove_account(account->id);
    // The student's work stays: ids are never given again, so no one else gets the folder.
    out << "Removed " << account->name << "; their folder "
        << student_home(data_folder, account->id) << " is kept.\n";
    return done;
}

int reset(Store& store, const std::string& name, std::ostream& out, std::ostream& err) {
    auto account = store.find_account(name);
    if (!account && name == teacher_name) {
        ensure_teacher(store);
        account = store.find_account(name);
    }
    if (!account) {
        err << "zolmath-server: no account is called '" << name << "'\n";
        return refused;
    }
    const std::string password = one_time_password();
    store.set_password(account->id, hash_password(password), true);
    // Whoever is signed in with the old password is signed out.
    store.remove_tokens_of(account->id);
    out << "New one-time password for " << account->name << ":\n" << password << "\n";
    return done;
}

}  // namespace

int run_class_command(Store& store, const std::string& data_folder,
                      const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
    if (arguments.empty())
        return usage(err);
    const std::string& verb = arguments[0];
    if (verb == "list" && arguments.size() == 1)
        return list(store, out);
    if (verb == "teacher-password" && arguments.size() == 1)
        return reset(store, std::string(teacher_name), out, err);
    if (arguments.size() != 2)
        return usage(err);
    if (verb == "add")
        return add(store, arguments[1], out, err);
    if (verb == "remove")
        return remove(store, data_folder, arguments[1], out, err);
    if (verb == "reset-password")
        return reset(store, arguments[1], out, err);
    return usage(err);
}

}  // namespace zol::server
