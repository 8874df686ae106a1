/*
 * Runs one account or class command, already split into words, against the store, writes the
 * outcome to `out` or the reason for a refusal to `err`, and returns a status number.
 * run_class_command picks the action by its first word and the number of words, and wrong
 * combinations end in the usage text. The actions look up the names they are given first and
 * change the store only once those checks have passed. The lookup helpers print their own refusal,
 * so a caller that gets nothing back just returns `refused`.
 */
#include "server/class_commands.h"

#include "formats/score_file.h"
#include "server/secrets.h"
#include "server/server.h"

namespace zol::server {
namespace {

// `refused` is for a well-formed command that the names or values in it rule out; `wrong_use` is
// for words that fit no command.
constexpr int done = 0;
constexpr int refused = 1;
constexpr int wrong_use = 2;
// What class_named gives while there is no class to join yet.
constexpr std::int64_t no_class_yet = 0;

// Returns the status as well, so a caller can end with `return usage(err)`.
int usage(std::ostream& err) {
    err << "usage: zolmath-server class add NAME [--class CLASS] | list | remove NAME | "
           "reset-password NAME | teacher-password | report [--questions] [--csv] | "
           "new CLASS [--teacher NAME] | move NAME --class CLASS | time NAME MINUTES\n"
           "       zolmath-server teacher add NAME | remove NAME\n";
    return wrong_use;
}

// A new account of the role, with a one-time password on the last line.
int add(Store& store, const std::string& name, Role role, std::optional<std::int64_t> class_id,
        std::ostream& out, std::ostream& err) {
    // An empty text from name_problem means the name is acceptable.
    if (const std::string problem = name_problem(name); !problem.empty()) {
        err << "zolmath-server: " << problem << "\n";
        return refused;
    }
    // The store is given only the hash, so the line printed below is the one place this command
    // shows the password.
    const std::string password = one_time_password();
    // The administrator's name is reserved: it is reported as taken without asking the store, even
    // before that account has been created.
    const auto id = name == teacher_name
                        ? std::nullopt
                        : store.add_account(name, hash_password(password), true, role, class_id);
    if (!id) {
        err << "zolmath-server: the name '" << name << "' is taken\n";
        return refused;
    }
    out << "Added " << name << " (account " << *id << "). One-time password for the first "
        << "sign-in:\n"
        << password << "\n";
    return done;
}

// The class `--class NAME` names, or the administrator's first class without it.
std::optional<std::int64_t> class_named(Store& store, const std::optional<std::string>& name,
                                        std::ostream& err) {
    // Nothing is returned only when a class was named and not found. A missing `--class` always
    // gives a number, with no_class_yet standing in while no class exists, so callers can tell the
    // two apart.
    if (!name) {
        // Before the server's first start there is no administrator, nor a class: the student
        // joins the first class once there is one.
        return store.first_class().value_or(no_class_yet);
    }
    if (const auto found = store.find_class(*name))
        return found->id;
    err << "zolmath-server: no class is called '" << *name << "'\n";
    return std::nullopt;
}

// A teacher's name gets the same answer as an unknown one, so student commands cannot touch a
// teacher's account.
std::optional<Account> student_named(Store& store, const std::string& name, std::ostream& err) {
    const auto account = store.find_account(name);
    if (!account || !account->is_student()) {
        err << "zolmath-server: no student is called '" << name << "'\n";
        return std::nullopt;
    }
    return account;
}

int new_class(Store& store, const std::string& name, const std::optional<std::string>& teacher,
              std::ostream& out, std::ostream& err) {
    if (const std::string problem = name_problem(name); !problem.empty()) {
        err << "zolmath-server: " << problem << "\n";
        return refused;
    }
    // Without `--teacher` the class goes to the account called teacher_name, and is refused while
    // that account does not exist.
    const auto owner = store.find_account(teacher ? *teacher : std::string(teacher_name));
    if (!owner || owner->is_student()) {
        err << "zolmath-server: no teacher is called '" << (teacher ? *teacher : "teacher")
            << "'\n";
        return refused;
    }
    const auto id = store.add_class(owner->id, name);
    if (!id) {
        err << "zolmath-server: " << owner->name << " has a class called '" << name
            << "' already\n";
        return refused;
    }
    out << "Added the class " << name << " (class " << *id << ") of " << owner->name << ".\n";
    return done;
}

int move(Store& store, const std::string& name, const std::string& class_name, std::ostream& out,
         std::ostream& err) {
    const auto student = student_named(store, name, err);
    // The class is looked up only if the student was found, so one message at most is printed and
    // the single check below covers both failures. As a class name is always passed here, the
    // fallback to the first class cannot happen.
    const auto class_id = student ? class_named(store, class_name, err) : std::nullopt;
    if (!class_id)
        return refused;
    store.set_class(student->id, *class_id);
    out << "Moved " << student->name << " to " << class_name << ".\n";
    return done;
}

int set_time(Store& store, const std::string& name, const std::string& minutes, std::ostream& out,
             std::ostream& err) {
    const auto student = student_named(store, name, err);
    if (!student)
        return refused;
    // The same rule the name entry applies to the minutes it is given.
    const int seconds = fresh_time_for(minutes.c_str());
    // fresh_time_left is the answer both for unusable text and for the standard time, so the text
    // itself decides: only the standard number written in plain digits gets through with that
    // result.
    if (seconds == fresh_time_left && minutes != std::to_string(standard_test_minutes)) {
        err << "zolmath-server: the test's time is a whole number of minutes from "
            << min_test_minutes << " to " << max_test_minutes << "\n";
        return refused;
    }
    // The minutes come from the checked seconds, not from the typed text: 1800 seconds are stored
    // as 30.
    store.set_test_minutes(student->id, seconds / 60);
    out << student->name << " has " << seconds / 60
        << " minutes for the timed test from their next fresh start.\n";
    return done;
}

// The value after `option` in the arguments from `first` on, and whether anything else is there.
std::optional<std::string> option_value(const std::vector<std::string>& arguments,
                                        std::size_t first, const std::string& option, bool& extra) {
    extra = false;
    std::optional<std::string> value;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        // The option counts once and only with a word after it. In `add Ana --class 7b` the search
        // starts at index 2, takes index 3 as the value and leaves `extra` false; a closing
        // `--class` without a value, or a second one, sets `extra`.
        if (arguments[i] == option && i + 1 < arguments.size() && !value)
            value = arguments[++i];
        else
            extra = true;
    }
    return value;
}

int teacher_command(Store& store, const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    if (arguments.size() != 3)
        return usage(err);
    if (arguments[1] == "add")
        return add(store, arguments[2], Role::teacher, std::nullopt, out, err);
    if (arguments[1] == "remove") {
        const auto account = store.find_account(arguments[2]);
        if (!account || account->role != Role::teacher) {
            err << "zolmath-server: no teacher is called '" << arguments[2] << "'\n";
            return refused;
        }
        // Nothing here reassigns the classes, so the message below relies on remove_account doing
        // it.
        store.remove_account(account->id);
        out << "Removed " << account->name << "; their classes are the administrator's now.\n";
        return done;
    }
    return usage(err);
}

int list(Store& store, std::ostream& out) {
    out << "id\tname\tpassword\n";
    // "one-time" marks an account that must still change its password.
    for (const Account& account : store.accounts())
        out << account.id << "\t" << account.name << "\t"
            << (account.must_change ? "one-time" : "own") << "\n";
    return done;
}

int remove(Store& store, const std::string& data_folder, const std::string& name, std::ostream& out,
           std::ostream& err) {
    const auto account = store.find_account(name);
    if (!account || !account->is_student()) {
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
    // Lets the administrator's password be set before that account exists: it is created, then
    // looked up again, since the first lookup came back empty.
    if (!account && name == teacher_name) {
        ensure_teacher(store);
        account = store.find_account(name);
    }
    if (!account) {
        err << "zolmath-server: no account is called '" << name << "'\n";
        return refused;
    }
    const std::string password = one_time_password();
    // The password changes before the sign-ins are dropped. The other way round, someone could
    // sign in with the old password between the two calls and keep that sign-in.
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
    if (verb == "teacher")
        return teacher_command(store, arguments, out, err);
    bool extra = false;
    if (verb == "add" && arguments.size() >= 2) {
        const auto class_name = option_value(arguments, 2, "--class", extra);
        if (extra)
            return usage(err);
        // The class is settled before the account is made, so a mistyped class name leaves no
        // account behind.
        const auto class_id = class_named(store, class_name, err);
        if (!class_id)
            return refused;
        // no_class_yet is a marker, not a class id, so it is turned into "no class" before it
        // reaches the store.
        return add(store, arguments[1], Role::student,
                   *class_id == no_class_yet ? std::nullopt : class_id, out, err);
    }
    if (verb == "new" && arguments.size() >= 2) {
        const auto teacher = option_value(arguments, 2, "--teacher", extra);
        return extra ? usage(err) : new_class(store, arguments[1], teacher, out, err);
    }
    if (verb == "move" && arguments.size() == 4 && arguments[2] == "--class")
        return move(store, arguments[1], arguments[3], out, err);
    if (verb == "time" && arguments.size() == 3)
        return set_time(store, arguments[1], arguments[2], out, err);
    // The verbs left take exactly one name. A known verb with the wrong number of words, such as
    // `list Ana`, can pass this check but matches nothing below and ends in the usage text.
    if (arguments.size() != 2)
        return usage(err);
    if (verb == "remove")
        return remove(store, data_folder, arguments[1], out, err);
    if (verb == "reset-password")
        return reset(store, arguments[1], out, err);
    return usage(err);
}

}  // namespace zol::server
