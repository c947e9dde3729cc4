# Start-up, help and command-line errors of the batch mode.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"

title="$(str 0)"$'\n'"$(str 1)"
usage=$(str 96)

run -- /h
expect_rc 0 "/h"
expect_out_exact "$title"$'\n\n'"$usage" "/h"
run -- -?
expect_rc 0 "-?"
expect_out_exact "$title"$'\n\n'"$usage" "-?"
run -- /clear /h
expect_rc 0 "/clear /h"

msg89=$(printf '%s' "$(str 89)" | sed 's/%s/\/x/')
run -- /x
expect_rc 5 "/x"
expect_out_exact "$title"$'\n\n'"$msg89"$'\n\n'"$usage" "/x"

run -- /clear log.txt
expect_rc 5 "bad combination"
expect_out "$(str 90)" "bad combination"
expect_out "$usage" "bad combination"

# No BMC at all: the clear flow reports string 80.
echo "interface none" >none.machine
run KESTRIX_SIMULATE=none.machine -- /clear
expect_rc 1 "clear without a BMC"
expect_out "$(str 80)" "clear without a BMC"

# A sel.ini naming a missing string file.
cat >sel.ini <<'INI'
[String Files]
STR.en.US = missing.str
INI
run -- /h
expect_rc 6 "missing string file"
expect_out_exact "Kestrix Ver 1.1.1"$'\n\n'"*ERROR* String file 'missing.str' was not found." "missing string file"

# A string file that is not this program's (string 0 differs by one blank).
printf '0 ProgramIdentification "Kestrix Ver 1.1.1 "\n1 ProgramSubtitle other\n' >other.src
"$BUILD/tools/strc/strc" other.src other.str
cat >sel.ini <<'INI'
[String Files]
STR.en.US = other.str
INI
run -- /h
expect_rc 8 "foreign string file"
expect_out_exact "Kestrix Ver 1.1.1"$'\n\n'"*ERROR* Incorrect string file 'other.str' for this program." "foreign string file"
rm sel.ini

# LANGUAGE picks the key.
cat >sel.ini <<'INI'
[String Files]
STR.de.DE = missing-de.str
INI
run LANGUAGE=de_DE -- /h
expect_rc 6 "LANGUAGE"
expect_out "missing-de.str" "LANGUAGE"
rm sel.ini

# Out of memory during start-up.
run KESTRIX_FAIL_ALLOC=0 -- /h
expect_rc 7 "out of memory"
expect_out_exact "Kestrix Ver 1.1.1"$'\n\n'"*ERROR* Unknown error code: -5" "out of memory"

# The viewer without a terminal: the reason on standard error, exit code 7,
# sel.ini as it was.
printf '[Kestrix State]\nResolution = High\nMode = Hex\nInfoWindow = Invisible\n' >sel.ini
cp sel.ini sel.ini.before
run KESTRIX_SIMULATE=none.machine --
expect_rc 7 "no terminal"
[[ "$ERR" == *"needs a terminal on standard input and output"* ]] || fail "no terminal: stderr '$ERR'"
cmp -s sel.ini sel.ini.before || fail "no terminal: sel.ini was changed"
rm sel.ini sel.ini.before

# The resources are found beside the program from any directory.
mkdir -p elsewhere
cd elsewhere
run -- /h
expect_rc 0 "from another directory"
cd ..

finish
