# cmake -DFORMS_DIR=<forms folder> -DOUTPUT=<file.cpp> -P embed_forms.cmake
# Writes a C++ source that holds every <name>.lfm of FORMS_DIR as bytes, for
# BuiltInFormResource (platform/windows/built_in_forms.h): the forms are part
# of the program, and no file beside it can change a window.
file(GLOB forms ${FORMS_DIR}/*.lfm)
list(SORT forms)
set(arrays "")
set(entries "")
set(index 0)
foreach(form IN LISTS forms)
  get_filename_component(name ${form} NAME_WE)
  file(READ ${form} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kForm${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kForm${index}, sizeof kForm${index} - 1},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from forms/*.lfm by cmake/embed_forms.cmake; do not edit.
#include \"platform/windows/built_in_forms.h\"

#include <cstddef>

namespace lark {
namespace {

${arrays}
struct FormEntry {
  std::string_view name;
  const unsigned char* bytes;
  std::size_t size;
};

const FormEntry kForms[] = {
${entries}};

}  // namespace

std::optional<std::string_view> BuiltInFormResource(std::string_view name) {
  for (const FormEntry& form : kForms)
    if (form.name == name) return std::string_view(reinterpret_cast<const char*>(form.bytes), form.size);
  return std::nullopt;
}

}  // namespace lark
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
