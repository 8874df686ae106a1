#!/usr/bin/env bash
# The layer rule of docs/architecture.md, checked on the sources: each folder includes only its
# own headers and those the rule allows it below it. Prints every include that breaks the rule
# (file:line: the include) and exits 1 if there is one.
set -euo pipefail
root=${1:?the source tree}
cd "$root"

programs="shared/ support/ formats/ platform/vpc.h"
# Folder, then what its files may include besides their own folder's headers. A file belongs to
# the longest folder that holds it (shared/report before shared).
rules=(
    "platform|"
    "formats|platform/cga.h platform/cp437.h"
    "support|platform/"
    "shared/report|formats/"
    "shared|formats/ support/ platform/vpc.h"
    "menu|$programs"
    "timed_test|$programs"
    "explain|$programs"
    "tutorial|$programs"
    "analysis|$programs"
    "setup|$programs"
    "intro|$programs"
    "tools|formats/ platform/ shared/ support/screen.h support/windows.h support/attributes.h"
    "server|formats/ shared/report/"
)

broken=0
for rule in "${rules[@]}"; do
    folder=${rule%%|*}
    read -r -a allowed <<<"${rule#*|}"
    while IFS= read -r -d '' file; do
        # A file in a deeper folder with a rule of its own is checked under that rule.
        owner=$folder
        for other in "${rules[@]}"; do
            other=${other%%|*}
            if [[ $other == "$folder"/* && $file == "$other"/* ]]; then
                owner=$other
            fi
        done
        [ "$owner" = "$folder" ] || continue
        while IFS=: read -r line included; do
            [[ $included == "$folder"/* ]] && continue
            ok=0
            for prefix in "${allowed[@]}"; do
                [[ $included == "$prefix"* ]] && ok=1
            done
            if [ $ok -eq 0 ]; then
                echo "$file:$line: includes $included, which $folder/ may not"
                broken=1
            fi
        done < <(grep -noE '^#include "[^"]+"' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)"/\1:\2/')
    done < <(find "$folder" \( -name '*.cpp' -o -name '*.h' \) -print0)
done
exit $broken
