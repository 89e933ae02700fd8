#!/usr/bin/env bash
# Regenerates holiday_jp.tsv, the holiday list tst_holidays checks our rules
# against, from the npm package @holiday-jp/holiday_jp (MIT, a list kept after
# the Cabinet Office's), and copies its licence beside it. Needs npm and node;
# the tests themselves only read the checked-in file.
#   calendar/testdata/make_holiday_fixture.sh [version]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=${1:-2.5.1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "@holiday-jp/holiday_jp@$version" >/dev/null && tar xzf ./*.tgz)
cp "$work/package/LICENSE" "$here/holiday_jp.LICENSE"
{
    printf '# @holiday-jp/holiday_jp %s, lib/holidays.js: date<TAB>name, as published\n' "$version"
    node -e '
        const days = require(process.argv[1]);
        for (const date of Object.keys(days).sort())
            console.log(date + "\t" + days[date].name);
    ' "$work/package/lib/holidays.js"
} > "$here/holiday_jp.tsv"
echo "wrote $here/holiday_jp.tsv ($(grep -vc '^#' "$here/holiday_jp.tsv") days)"
