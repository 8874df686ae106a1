// The private PostgreSQL cluster of the tests against PostgreSQL (tests/common/postgres_cluster.sh)
// and a fresh database in it for each test. Under ctest one cluster serves the whole run (the
// fixture zol_postgres starts it in ZOL_POSTGRES_FIXTURE_DIR); a test program run by hand starts
// one of its own and stops it when it ends. Every test against PostgreSQL is told so by
// ZOL_TEST_DATABASE=postgresql.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef ZOL_POSTGRES_CLUSTER_SCRIPT
#error "the test target is built with zol_test_against_postgresql"
#endif

class PostgresCluster {
  public:
    // What a run of the script printed and how it ended.
    struct Outcome {
        int status = -1;
        std::string output;
    };

    // The run's cluster, started at first use; `why_not` says why there is none.
    static PostgresCluster& shared() {
        static PostgresCluster cluster(true);
        return cluster;
    }
    // A cluster of the caller's alone, for a test that stops and starts its server.
    static std::unique_ptr<PostgresCluster> own() {
        return std::unique_ptr<PostgresCluster>(new PostgresCluster(false));
    }
    bool available() const { return !url_.empty(); }
    const std::string& why_not() const { return why_not_; }
    // The cluster's own maintenance database, for a test that needs a connection beside it.
    const std::string& url() const { return url_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Makes an empty database of a name no other test has and returns its URL.
    std::string create_database(const std::string& name) {
        const Outcome made = script({"createdb", folder_.string(), name});
        if (made.status != 0)
            throw std::runtime_error("cannot make the database " + name + ": " + made.output);
        return last_line(made.output);
    }
    void drop_database(const std::string& name) { script({"dropdb", folder_.string(), name}); }
    // Everything the database holds, as pg_dump writes it.
    std::string dump(const std::string& name) const {
        return script({"dump", folder_.string(), name}).output;
    }
    // Stops the server, keeping its files, and starts it again on the same port.
    bool halt() const { return script({"halt", folder_.string()}).status == 0; }
    bool resume() const { return script({"resume", folder_.string()}).status == 0; }

    // Runs the script with these arguments, its standard output and error read together.
    static Outcome script(const std::vector<std::string>& arguments) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return {};
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipe_ends[1], STDOUT_FILENO);
            dup2(pipe_ends[1], STDERR_FILENO);
            close(pipe_ends[0]);
            close(pipe_ends[1]);
            std::vector<char*> argv{const_cast<char*>("sh"),
                                    const_cast<char*>(ZOL_POSTGRES_CLUSTER_SCRIPT)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv("/bin/sh", argv.data());
            _exit(127);
        }
        close(pipe_ends[1]);
        Outcome outcome;
        char buffer[4096];
        for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            outcome.output.append(buffer, static_cast<std::size_t>(got));
        close(pipe_ends[0]);
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        return outcome;
    }

    ~PostgresCluster() {
        if (!own_)
            return;
        script({"stop", folder_.string()});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

  private:
    explicit PostgresCluster(bool shared) {
#ifdef ZOL_POSTGRES_FIXTURE_DIR
        folder_ = ZOL_POSTGRES_FIXTURE_DIR;
        if (shared && script({"status", folder_.string()}).status == 0) {
            adopt();
            return;
        }
#endif
        std::string name =
            (std::filesystem::temp_directory_path() / "zol-pgclient-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            why_not_ = "cannot make a folder for the PostgreSQL cluster";
            return;
        }
        folder_ = name;
        const Outcome started = script({"start", folder_.string()});
        if (started.status != 0) {
            why_not_ = started.output.empty() ? "the PostgreSQL cluster did not start"
                                              : last_line(started.output);
            return;
        }
        own_ = true;
        adopt();
    }

    void adopt() {
        std::ifstream in(folder_ / "url");
        std::getline(in, url_);
        // libpq reads the password from here: no URL, command or log carries it.
        setenv("PGPASSFILE", (folder_ / "pgpass").c_str(), 1);
    }

    static std::string last_line(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto end = text.rfind('\n');
        return end == std::string::npos ? text : text.substr(end + 1);
    }

    std::filesystem::path folder_;
    std::string url_;
    std::string why_not_;
    bool own_ = false;
};

// One test's database, dropped when the test ends.
class PostgresDatabase {
  public:
    // Throws when the cluster is not there; check its available() first.
    explicit PostgresDatabase(PostgresCluster& cluster = PostgresCluster::shared())
        : cluster_(cluster), name_(unique_name()) {
        url_ = cluster_.create_database(name_);
    }
    ~PostgresDatabase() { cluster_.drop_database(name_); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;
    const std::string& url() const { return url_; }
    const std::string& name() const { return name_; }

  private:
    // The process and a counter keep names apart within a run; the random part keeps a name
    // from an interrupted earlier process with the same number apart.
    static std::string unique_name() {
        static std::atomic<int> counter{0};
        std::random_device random;
        return "zoltest_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
               std::to_string(random() % 1000000);
    }

    PostgresCluster& cluster_;
    std::string name_;
    std::string url_;
};
