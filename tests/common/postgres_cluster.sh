#!/bin/sh
# A private PostgreSQL cluster for the tests, from Debian's postgresql package:
#
#   postgres_cluster.sh start DIR        starts one and prints its URL (no password in it)
#   postgres_cluster.sh createdb DIR NAME  makes an empty database NAME and prints its URL
#   postgres_cluster.sh dropdb DIR NAME    removes it, closing what is still connected to it
#   postgres_cluster.sh dump DIR NAME    prints everything database NAME holds (pg_dump)
#   postgres_cluster.sh status DIR       exits 0 while the cluster started there runs
#   postgres_cluster.sh halt DIR         stops the server and keeps its files ...
#   postgres_cluster.sh resume DIR       ... and starts it again on the same port
#   postgres_cluster.sh stop DIR         stops the cluster and removes its files
#
# DIR is the client's folder: `url`, `pgpass` (0600, the generated password, for PGPASSFILE)
# and `cluster`, which names the cluster's own folder under $TMPDIR. The server listens on
# 127.0.0.1 alone, on a free port, with no unix socket, and asks for the password
# (scram-sha-256). PostgreSQL refuses to run as root, so as root the cluster belongs to and
# runs as an unprivileged user: $ZOL_POSTGRES_USER, else zoltest (scripts/setup-machine makes
# it), else nobody. Exits 77, saying why, where PostgreSQL is not installed.
set -eu

usage() {
    echo "usage: postgres_cluster.sh start|status|halt|resume|stop DIR | createdb|dropdb|dump DIR NAME" >&2
    exit 2
}
[ $# -ge 2 ] || usage
command=$1
dir=$2

# The newest installed server's programs (Debian keeps each major version in a folder of its own).
find_bin() {
    if [ -n "${ZOL_POSTGRES_BIN:-}" ]; then
        echo "$ZOL_POSTGRES_BIN"
        return
    fi
    for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ] && [ -x "$candidate/psql" ]; then
            echo "$candidate"
            return
        fi
    done
}
bin=$(find_bin)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL is not installed (Debian's postgresql package; scripts/setup-machine installs it)" >&2
    exit 77
fi

# The account the cluster runs as, and the command prefix that runs a program as it.
as_owner=""
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    owner=${ZOL_POSTGRES_USER:-}
    if [ -z "$owner" ]; then
        if id zoltest >/dev/null 2>&1; then owner=zoltest; else owner=nobody; fi
    fi
    group=$(id -gn "$owner")
    as_owner="setpriv --reuid=$owner --regid=$group --clear-groups --"
fi

cluster_of() {
    [ -f "$dir/cluster" ] || {
        echo "no cluster was started in $dir" >&2
        exit 1
    }
    cat "$dir/cluster"
}

psql_in() {
    PGPASSFILE="$dir/pgpass" "$bin/psql" -X -q -v ON_ERROR_STOP=1 -d "$(cat "$dir/url")" "$@"
}

# Names are the tests' own, but they still go into SQL: only letters, digits and _ are taken.
check_name() {
    case $1 in
        "" | *[!a-z0-9_]*)
            echo "a database name is lower-case letters, digits and _: $1" >&2
            exit 2
            ;;
    esac
}

# pg_ctl on the cluster's server, waiting until it has done what it was asked.
run_server() {
    (cd "$cluster" && $as_owner "$bin/pg_ctl" "$1" -D "$cluster/data" -w -t 30 -s -m fast \
        -l "$cluster/server.log" >/dev/null 2>&1)
}

stop_cluster() {
    cluster=$(cluster_of)
    if [ -f "$cluster/data/postmaster.pid" ]; then
        $as_owner "$bin/pg_ctl" stop -D "$cluster/data" -m immediate -s >/dev/null 2>&1 || true
    fi
    rm -rf "$cluster"
    rm -f "$dir/cluster" "$dir/url" "$dir/pgpass"
}

start_cluster() {
    mkdir -p "$dir"
    chmod 700 "$dir"
    # A cluster left by an interrupted run is ended first.
    [ ! -f "$dir/cluster" ] || stop_cluster
    cluster=$(mktemp -d "${TMPDIR:-/tmp}/zol-postgres.XXXXXX")
    echo "$cluster" >"$dir/cluster"
    password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
    umask 077
    printf '%s\n' "$password" >"$cluster/password"
    if [ -n "$as_owner" ]; then
        chown "$owner:$group" "$cluster" "$cluster/password"
        # The owner must be able to pass through the folders above it (search only, no listing).
        parent=$(dirname "$cluster")
        while [ "$parent" != / ]; do
            $as_owner test -x "$parent" || chmod o+x "$parent"
            parent=$(dirname "$parent")
        done
    fi
    (cd "$cluster" && $as_owner "$bin/initdb" -D "$cluster/data" -U zol --pwfile="$cluster/password" \
        --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
        >"$cluster/initdb.log" 2>&1) || {
        cat "$cluster/initdb.log" >&2
        exit 1
    }
    rm -f "$cluster/password"
    # Only TCP on loopback, password checked; a test cluster need not survive a crash.
    printf '%s\n' "host all all 127.0.0.1/32 scram-sha-256" >"$cluster/data/pg_hba.conf"
    cat >>"$cluster/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
log_min_messages = warning
EOF
    [ -z "$as_owner" ] || chown "$owner:$group" "$cluster/data/pg_hba.conf"
    # A free port: one drawn at random, another when the server could not bind it.
    tries=0
    while :; do
        port=$(($(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 30000 + 20000))
        echo "port = $port" >>"$cluster/data/postgresql.conf"
        if run_server start; then
            break
        fi
        tries=$((tries + 1))
        if [ $tries -ge 10 ] || ! grep -q "could not bind\|could not create any TCP" "$cluster/server.log"; then
            cat "$cluster/server.log" >&2
            exit 1
        fi
    done
    printf '127.0.0.1:%s:*:zol:%s\n' "$port" "$password" >"$dir/pgpass"
    echo "postgresql://zol@127.0.0.1:$port/postgres" >"$dir/url"
    cat "$dir/url"
}

case $command in
    start)
        [ $# -eq 2 ] || usage
        start_cluster
        ;;
    createdb)
        [ $# -eq 3 ] || usage
        check_name "$3"
        psql_in -c "CREATE DATABASE $3"
        sed "s|/postgres\$|/$3|" "$dir/url"
        ;;
    dropdb)
        [ $# -eq 3 ] || usage
        check_name "$3"
        psql_in -c "DROP DATABASE IF EXISTS $3 WITH (FORCE)"
        ;;
    dump)
        [ $# -eq 3 ] || usage
        check_name "$3"
        PGPASSFILE="$dir/pgpass" "$bin/pg_dump" --no-owner -d "$(sed "s|/postgres\$|/$3|" "$dir/url")"
        ;;
    halt)
        [ $# -eq 2 ] || usage
        cluster=$(cluster_of)
        run_server stop
        ;;
    resume)
        [ $# -eq 2 ] || usage
        cluster=$(cluster_of)
        run_server start
        ;;
    status)
        [ $# -eq 2 ] || usage
        [ -f "$dir/url" ] && [ -f "$dir/cluster" ] || exit 1
        $as_owner "$bin/pg_ctl" status -D "$(cat "$dir/cluster")/data" >/dev/null 2>&1
        ;;
    stop)
        [ $# -eq 2 ] || usage
        [ ! -f "$dir/cluster" ] || stop_cluster
        ;;
    *) usage ;;
esac
