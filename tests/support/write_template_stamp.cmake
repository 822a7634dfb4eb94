# Writes OUTPUT, a source holding the time it was written: run whenever one of
# the program's libraries was built anew, it names the templates made by them.
string(TIMESTAMP now "%Y%m%d%H%M%S" UTC)
string(RANDOM LENGTH 8 ALPHABET "0123456789abcdef" salt)
file(WRITE "${OUTPUT}.new" "// Written by the build: see write_template_stamp.cmake.\n"
     "namespace testsupport {\nextern const char kDemoTemplateStamp[] = \"${now}${salt}\";\n}  // namespace testsupport\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
