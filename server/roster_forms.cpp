// The roster's pages and forms (part of TeacherView): a class's page, adding, renaming, moving
// and removing students, their test time and new passwords, a roster's import, the teachers,
// and the sign-in slips. Each form changes only what the viewer's scope holds.
#include <map>

#include "server/class_report.h"
#include "server/class_table.h"
#include "server/http_text.h"
#include "server/multipart.h"
#include "server/page_text.h"
#include "server/roster_import.h"
#include "server/secrets.h"
#include "server/server.h"
#include "server/teacher_view.h"

namespace zol::server {
namespace {

using boost::beast::http::status;
using Form = std::map<std::string, std::string>;

// A 303 reply makes the browser fetch the location with GET, so reloading the page that follows
// does not send the form a second time.
TeacherReply redirect(std::string location) {
    TeacherReply reply;
    reply.status = status::see_other;
    reply.location = std::move(location);
    return reply;
}

// "/teacher/class/12/add" as {"class", 12, "add"}; nullopt for any other shape.
struct FormTarget {
    std::string kind;
    std::int64_t id = 0;
    std::string action;
};

// Exactly two slashes must follow the prefix. For "/teacher/class/12/add" the rest is
// "class/12/add" with slashes at 5 and 8: the kind is the first 5 characters, the id the 2
// characters from 6, and the action what begins at 9.
std::optional<FormTarget> form_target(const std::string& target) {
    constexpr std::string_view prefix = "/teacher/";
    if (target.rfind(prefix, 0) != 0)
        return std::nullopt;
    const std::string rest = target.substr(prefix.size());
    const auto first = rest.find('/');
    // A missing first slash is passed on as npos, because npos + 1 wraps to 0 and would search
    // from the start again. The test of `second` below then covers both slashes.
    const auto second = first == std::string::npos ? first : rest.find('/', first + 1);
    if (second == std::string::npos || rest.find('/', second + 1) != std::string::npos)
        return std::nullopt;
    const auto id = parse_account_id(std::string_view(rest).substr(first + 1, second - first - 1));
    if (!id)
        return std::nullopt;
    return FormTarget{rest.substr(0, first), *id, rest.substr(second + 1)};
}

// A body that did not parse reads as an empty string for each field, so the callers need no
// separate path for it.
std::string field(const std::optional<Form>& form, const std::string& name) {
    return form ? form_field(*form, name) : std::string();
}

// The minutes a time form gives: 60, 90, 120 or typed (30-240); nullopt for anything else.
std::optional<int> minutes_of(const std::optional<Form>& form) {
    // The choice "typed" sends the reader on to the second field; the other choices are themselves
    // the number of minutes.
    const std::string choice = field(form, "minutes");
    const std::string minutes = choice == "typed" ? field(form, "typed") : choice;
    const int seconds = fresh_time_for(minutes.c_str());
    // This result counts as a refusal unless the text is exactly the standard number of minutes,
    // which is how the standard time itself gets through.
    if (seconds == fresh_time_left && minutes != std::to_string(standard_test_minutes))
        return std::nullopt;
    return seconds / 60;
}

}  // namespace

// Each slip is written out twice: as a table row to read, and as a "name, tab, password" line that
// the page's form posts back to /teacher/slips.pdf. roster_post splits those lines again, so the
// two must agree on the tab and the line end.
TeacherReply TeacherView::slips_page(const std::vector<Slip>& slips, const std::string& refused,
                                     const std::string& back) {
    std::string rows;
    std::string lines;
    for (const Slip& slip : slips) {
        rows += parts_.line("row", {},
                            {{"cells", parts_.fill("cell", {{"text", slip.name}}) +
                                           parts_.fill("cell", {{"text", slip.password}})}});
        lines += slip.name + "\t" + slip.password + "\n";
    }
    return teacher_page(
        "Sign-in slips",
        parts_.line("slips-page", {{"slips", lines}, {"refused", refused}, {"back", back}},
                    {{"rows", rows}}));
}

// Builds one row for each student of the class, with the student's own forms nested in it. Those
// forms post to the student actions in roster_post, so the field values offered here must be ones
// that it accepts.
TeacherReply TeacherView::class_page(const ViewerScope& scope, const SchoolClass& school_class) {
    std::string rows;
    for (const Account& student : scope.students(school_class.id)) {
        // The classes a student can be moved to are those in the viewer's scope, the same ones the
        // move action accepts. This page's class is preselected, so sending the form untouched
        // leaves the student in place.
        std::string options;
        for (const SchoolClass& c : scope.classes())
            options += parts_.fill("class-option",
                                   {{"id", std::to_string(c.id)},
                                    {"name", c.name},
                                    {"selected", c.id == school_class.id ? " selected" : ""}});
        // Without an analysis table an empty one is passed, so the row is still built.
        const StudentResult result =
            student_result(student, stored_scores(store_, student.id),
                           history_.table() ? *history_.table() : AnalysisTable{});
        // The time form shows the student's own choice.
        const int minutes = student.test_minutes;
        // A time outside the three fixed choices selects "typed". With 75 minutes, the 60, 90 and
        // 120 options stay unselected, "typed" is selected and 75 is there as the number.
        const bool offered = minutes == 60 || minutes == 90 || minutes == 120;
        const auto chosen = [](bool yes) { return std::string(yes ? " selected" : ""); };
        const std::string forms = parts_.fill("student-forms",
                                              {{"id", std::to_string(student.id)},
                                               {"name", student.name},
                                               {"minutes", std::to_string(minutes)}},
                                              {{"classes", options},
                                               {"at60", chosen(minutes == 60)},
                                               {"at90", chosen(minutes == 90)},
                                               {"at120", chosen(minutes == 120)},
                                               {"typed", chosen(!offered)}});
        rows += parts_.line("roster-row",
                            {{"id", std::to_string(student.id)},
                             {"name", student.name},
                             {"status", status_words(result)},
                             {"minutes", std::to_string(student.test_minutes)}},
                            {{"forms", forms}});
    }
    return teacher_page(
        school_class.name,
        parts_.line("roster-page", {{"id", std::to_string(school_class.id)}}, {{"rows", rows}}));
}

// Fixed addresses are handled first, then those of the form kind, id and action. An empty optional
// means that the address is none of these forms, and the caller decides what to answer. A class or
// student is looked up through the scope before anything is changed, which is what keeps a form
// within the viewer's own roster.
std::optional<TeacherReply> TeacherView::roster_post(const ViewerScope& scope,
                                                     const TeacherRequest& request) {
    const std::string& target = request.target;
    const auto refuse = [this](const std::string& reason, const std::string& back) {
        return teacher_page("Refused", parts_.line("refused", {{"reason", reason}, {"back", back}}),
                            status::bad_request);
    };
    // An id that does not exist and one outside the viewer's scope get this same answer, so the
    // reply does not tell which it was.
    const auto forbidden = [this] {
        return teacher_page("Not yours", parts_.fill("forbidden"), status::forbidden);
    };
    // This address and the next two have too few slashes for form_target, so they must be compared
    // before it is called; after it they would be returned as unknown. The slips come from the
    // form itself, since the store is given only the hashes of the passwords.
    if (target == "/teacher/slips.pdf") {
        const auto form = parse_form(request.body);
        const auto paper = paper_named(field(form, "paper"));
        if (!paper)
            return refuse("Choose A4 or Letter.", "/teacher/");
        std::vector<Slip> slips;
        const std::string lines = field(form, "slips");
        for (std::size_t at = 0; at < lines.size();) {
            // The last line may lack its line end: npos then becomes the text's size, and `at`
            // moves one past it, which ends the loop. In a text of 12 characters with its only
            // line end at 6, the lines are 0 to 5 and 7 to 11.
            const auto end = std::min(lines.find('\n', at), lines.size());
            const std::string line = lines.substr(at, end - at);
            // Splitting at the first tab leaves any later one in the password. A line without a
            // tab is passed over.
            const auto tab = line.find('\t');
            if (tab != std::string::npos)
                slips.push_back({line.substr(0, tab), line.substr(tab + 1)});
            at = end + 1;
        }
        TeacherReply reply;
        reply.body = slips_pdf(slips, request.page_address, *paper);
        reply.content_type = "application/pdf";
        reply.file_name = "sign-in-slips.pdf";
        return reply;
    }
    // Parsing waits until a branch asks for it, because the import action reads the same body as
    // multipart and not as form fields. Each call parses the body anew.
    const auto form_fields = [&request] { return parse_form(request.body); };
    if (target == "/teacher/classes/new") {
        const std::string name = field(form_fields(), "name");
        if (const std::string problem = name_problem(name); !problem.empty())
            return refuse("The class's name: " + problem + ".", "/teacher/");
        // The class belongs to the viewer. The schema keeps class names unique for one teacher,
        // without regard to case: "Maths" and "maths" clash for the same teacher, while two
        // teachers may each have one.
        const auto id = store_.add_class(scope.viewer().id, name);
        if (!id)
            return refuse("You have a class of that name already.", "/teacher/");
        return redirect("/teacher/class/" + std::to_string(*id));
    }
    if (target == "/teacher/teachers/add") {
        if (!scope.is_administrator())
            return forbidden();
        const std::string name = field(form_fields(), "name");
        if (const std::string problem = name_problem(name); !problem.empty())
            return refuse("The teacher's name: " + problem + ".", "/teacher/");
        // The plain password lives only in this request: the store gets its hash and the slips
        // page shows the password itself. If the slip is lost, a new password has to be made with
        // the reset action.
        const std::string password = one_time_password();
        if (!store_.add_account(name, hash_password(password), true, Role::teacher))
            return refuse("An account of that name is there already.", "/teacher/");
        return slips_page({{name, password}}, "", "/teacher/");
    }
    const auto parsed = form_target(target);
    if (!parsed)
        return std::nullopt;
    if (parsed->kind == "teachers") {
        // The account comes straight from the store and not through the scope, so the tests below
        // are the only limit here. The role must be exactly teacher, which keeps students and the
        // administrator's own account out of reach of these actions.
        const auto teacher = store_.find_account(parsed->id);
        if (!scope.is_administrator() || !teacher || teacher->role != Role::teacher)
            return forbidden();
        if (parsed->action == "remove") {
            store_.remove_account(teacher->id);
            return redirect("/teacher/");
        }
        if (parsed->action == "reset") {
            const std::string password = one_time_password();
            store_.set_password(teacher->id, hash_password(password), true);
            // The tokens go after the new hash is stored. In the other order, someone could sign
            // in with the old password between the two steps and keep a token that works.
            store_.remove_tokens_of(teacher->id);
            return slips_page({{teacher->name, password}}, "", "/teacher/");
        }
        if (parsed->action == "rename") {
            const std::string name = field(form_fields(), "name");
            if (const std::string problem = name_problem(name); !problem.empty())
                return refuse("The new name: " + problem + ".", "/teacher/");
            if (!store_.rename_account(teacher->id, name))
                return refuse("An account of that name is there already.", "/teacher/");
            return redirect("/teacher/");
        }
        return std::nullopt;
    }
    if (parsed->kind == "class") {
        const auto school_class = scope.find_class(parsed->id);
        if (!school_class)
            return forbidden();
        const std::string back = "/teacher/class/" + std::to_string(school_class->id);
        std::vector<std::string> class_names;
        for (const SchoolClass& c : scope.classes())
            class_names.push_back(c.name);
        // Names are taken from all accounts and not just the viewer's students, because an account
        // name is unique in the whole store. A name used in another teacher's class is refused
        // too.
        std::vector<std::string> taken;
        for (const Account& account : store_.accounts())
            taken.push_back(account.name);
        // The add and import-commit actions both end up as CSV text here and share the checks and
        // the loop below. The import action returns early with a preview and adds nobody.
        std::string roster;
        if (parsed->action == "add") {
            // One name is a roster of one row without a header.
            const std::string name = field(form_fields(), "name");
            if (const std::string problem = name_problem(name); !problem.empty())
                return refuse("The name: " + problem + ".", back);
            // The name goes through csv_field so that a comma in it, as in "Lee, Ann", is not read
            // as the start of another column.
            roster = "Name\n" + csv_field(name) + "\n";
        } else if (parsed->action == "import") {
            // A missing boundary, a body that does not parse and a form without a "roster" part
            // all end in the same refusal.
            const auto boundary = multipart_boundary(request.content_type);
            const auto upload = boundary ? parse_multipart(request.body, *boundary) : std::nullopt;
            if (!upload || upload->count("roster") == 0)
                return refuse("Choose a CSV file to import.", back);
            const RosterPreview preview = preview_roster(upload->at("roster"), taken, class_names);
            return teacher_page("Import into " + school_class->name,
                                import_preview(preview, *school_class));
        } else if (parsed->action == "import-commit") {
            // This is the CSV that import_preview put into its form, sent back by the browser.
            roster = field(form_fields(), "roster");
        } else {
            return std::nullopt;
        }
        // The text is checked again even after a preview, against the accounts and classes as they
        // are now. A name taken since the preview page was shown is refused here.
        const RosterPreview preview = preview_roster(roster, taken, class_names);
        if (!preview.problem.empty())
            return refuse(preview.problem, back);
        std::vector<Slip> slips;
        std::string refused;
        // Rows stand alone: a refused one is noted for the slips page and the loop goes on, so
        // part of a roster can be added.
        for (const RosterEntry& entry : preview.entries) {
            if (!entry.refusal.empty()) {
                refused += entry.name + ": " + entry.refusal + ". ";
                continue;
            }
            // A row without a class goes into the page's own class. The exact comparison below is
            // enough, since preview_roster has replaced the row's spelling with the teacher's.
            std::int64_t class_id = school_class->id;
            for (const SchoolClass& c : scope.classes())
                if (!entry.class_name.empty() && c.name == entry.class_name)
                    class_id = c.id;
            const std::string password = one_time_password();
            // The store has the last word on the name, as another request may have taken it after
            // the preview was worked out. Only an account that was really added gets a slip.
            if (store_.add_account(entry.name, hash_password(password), true, Role::student,
                                   class_id))
                slips.push_back({entry.name, password});
            else
                refused += entry.name + ": an account of that name is there already. ";
        }
        return slips_page(slips, refused, back);
    }
    if (parsed->kind != "student")
        return std::nullopt;
    const auto student = scope.student(parsed->id);
    if (!student)
        return forbidden();
    // Worked out before the action runs, so after a move the teacher returns to the class the
    // student has left. A student without a class leads back to the front page.
    const std::string back =
        student->class_id ? "/teacher/class/" + std::to_string(*student->class_id) : "/teacher/";
    const auto form = form_fields();
    if (parsed->action == "time") {
        const auto minutes = minutes_of(form);
        if (!minutes)
            return refuse(
                "The test's time is 60, 90 or 120 minutes, or a whole number typed "
                "from 30 to 240.",
                back);
        store_.set_test_minutes(student->id, *minutes);
        return redirect(back);
    }
    if (parsed->action == "rename") {
        const std::string name = field(form, "name");
        if (const std::string problem = name_problem(name); !problem.empty())
            return refuse("The new name: " + problem + ".", back);
        if (!store_.rename_account(student->id, name))
            return refuse("An account of that name is there already.", back);
        return redirect(back);
    }
    if (parsed->action == "move") {
        // The student was found in the scope above, and the destination must be in it as well.
        // Text that is not an id gets the same answer as a class of someone else's.
        const auto class_id = parse_account_id(field(form, "class"));
        if (!class_id || !scope.find_class(*class_id))
            return forbidden();
        store_.set_class(student->id, *class_id);
        return redirect(back);
    }
    if (parsed->action == "reset") {
        // The order matters as it does for a teacher: first the new hash, then the tokens.
        const std::string password = one_time_password();
        store_.set_password(student->id, hash_password(password), true);
        // Whoever is signed in with the old password is signed out.
        store_.remove_tokens_of(student->id);
        return slips_page({{student->name, password}}, "", back);
    }
    if (parsed->action == "remove") {
        // The student's folder stays, as with the class command: ids are never given again.
        store_.remove_account(student->id);
        return redirect(back);
    }
    return std::nullopt;
}

// Makes two things in one pass: a table of all the entries, refused ones included, and a fresh CSV
// of the accepted ones for the commit form. Nothing is stored between the preview and the commit,
// so that CSV is what carries the roster across.
std::string TeacherView::import_preview(const RosterPreview& preview,
                                        const SchoolClass& school_class) {
    const std::string id = std::to_string(school_class.id);
    if (!preview.problem.empty())
        return parts_.line("import-problem", {{"problem", preview.problem}, {"id", id}});
    std::string rows;
    // The headings let preview_roster find both columns when the text comes back, whatever the
    // layout of the uploaded file was. Without them the class column would be ignored.
    std::string accepted = "Name,Class\n";
    for (const RosterEntry& entry : preview.entries) {
        // The table shows the page's class where the row names none, but the CSV below keeps that
        // cell empty, and roster_post fills in the class on commit.
        const std::string class_name =
            entry.class_name.empty() ? school_class.name : entry.class_name;
        const std::string outcome = entry.refusal.empty() ? "added" : "refused: " + entry.refusal;
        rows += parts_.line(
            "row", {},
            {{"cells", parts_.fill("number-cell", {{"value", std::to_string(entry.line)},
                                                   {"text", std::to_string(entry.line)}}) +
                           parts_.fill("cell", {{"text", entry.name}}) +
                           parts_.fill("cell", {{"text", class_name}}) +
                           parts_.fill("cell", {{"text", outcome}})}});
        if (entry.refusal.empty())
            accepted += csv_field(entry.name) + "," + csv_field(entry.class_name) + "\n";
    }
    // Counts entries by the same test that puts a row into `accepted`, so the number shown matches
    // the rows sent back.
    const int added = preview.added();
    // With nobody to add, the page has no commit form at all.
    const std::string commit =
        added == 0
            ? std::string()
            : parts_.line("import-commit",
                          {{"id", id}, {"roster", accepted}, {"added", std::to_string(added)}});
    // The refused are the entries left over: 12 entries with 9 added give 3.
    return parts_.line(
        "import-preview",
        {{"id", id},
         {"added", std::to_string(added)},
         {"refused", std::to_string(preview.entries.size() - static_cast<std::size_t>(added))}},
        {{"rows", rows}, {"commit", commit}});
}

}  // namespace zol::server
