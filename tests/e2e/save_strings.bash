# str N: string N of the English string source, escapes expanded.
# usage: source save_strings.bash SOURCE_DIR
save_strings_source=$1

str() {
  local text
  text=$(awk -v n="$1" '$1 == n { sub(/^[0-9]+[ \t]+[A-Za-z0-9]+[ \t]+/, ""); print; exit }' \
    "$save_strings_source/resources/en_US")
  text=${text#\"}
  text=${text%\"}
  printf '%b' "$text"
}
