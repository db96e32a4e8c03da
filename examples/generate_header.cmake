# cmake -DTABLE=cartridges.json -DHEADER=examples.h -P generate_header.cmake
# Writes the examples table as C++ constants: examples::shot::worked, examples::bullet::shelf...,
# each calculator's cases also as examples::<calculator>::all, in the order of their names; a
# case with "stored" values also as <case>Stored; each calculator's case type as T<Calculator>Example,
# of as many edits as its cases have. Fails on a case with more or fewer edits than the first, or
# with an edit another lacks.
file(READ "${TABLE}" table)

function(cxx_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The member of a case as a C++ string, or "" when the case has none.
function(optional_text case member out)
  string(JSON type ERROR_VARIABLE missing TYPE "${case}" ${member})
  if(missing)
    set(${out} "\"\"" PARENT_SCOPE)
  else()
    string(JSON text GET "${case}" ${member})
    cxx_string("${text}" quoted)
    set(${out} "${quoted}" PARENT_SCOPE)
  endif()
endfunction()

# stored_members: the cost type's members in their order of declaration, which designated
# initialisers must keep (string(JSON) gives an object's members sorted by name).
function(generate_calculator calculator example_type cost_type stored_members out)
  string(JSON first MEMBER "${table}" ${calculator} 0)
  string(JSON edit_count LENGTH "${table}" ${calculator} ${first} fields)
  set(code "using ${example_type} = TExample<${edit_count}>;\n\nnamespace ${calculator} {\n")
  set(names "")
  string(JSON case_count LENGTH "${table}" ${calculator})
  math(EXPR last "${case_count} - 1")
  foreach(index RANGE ${last})
    string(JSON name MEMBER "${table}" ${calculator} ${index})
    string(JSON case GET "${table}" ${calculator} ${name})
    string(JSON field_count LENGTH "${case}" fields)
    if(NOT field_count EQUAL edit_count)
      message(FATAL_ERROR "${calculator}.${name}: ${field_count} fields, the first case has ${edit_count}")
    endif()
    set(fields "")
    foreach(edit RANGE 1 ${edit_count})
      string(JSON text GET "${case}" fields Edit${edit})
      cxx_string("${text}" quoted)
      list(APPEND fields "${quoted}")
    endforeach()
    list(JOIN fields ", " fields)
    optional_text("${case}" result result)
    optional_text("${case}" verdict verdict)
    optional_text("${case}" warning warning)
    optional_text("${case}" report report)
    string(JSON wider ERROR_VARIABLE narrow GET "${case}" widerThanDouble)
    if(NOT narrow AND wider)
      set(wider true)
    else()
      set(wider false)
    endif()
    string(JSON type ERROR_VARIABLE no_colour TYPE "${case}" colour)
    if(no_colour)
      set(colour "{}")
    else()
      string(JSON red GET "${case}" colour 0)
      string(JSON green GET "${case}" colour 1)
      string(JSON blue GET "${case}" colour 2)
      set(colour "{${red}, ${green}, ${blue}}")
    endif()
    string(APPEND code "inline constexpr ${example_type} ${name} {\"${name}\", {${fields}}, ${result}, ${verdict}, "
                       "${colour}, ${warning}, ${report}, ${wider}};\n")
    string(JSON type ERROR_VARIABLE no_stored TYPE "${case}" stored)
    if(NOT no_stored)
      string(JSON stored_count LENGTH "${case}" stored)
      list(LENGTH stored_members member_count)
      if(NOT stored_count EQUAL member_count)
        message(FATAL_ERROR "${calculator}.${name}: ${stored_count} stored values, the cost has ${member_count}")
      endif()
      set(values "")
      foreach(member IN LISTS stored_members)
        string(JSON value GET "${case}" stored ${member})
        list(APPEND values ".${member} = ${value}")
      endforeach()
      list(JOIN values ", " values)
      string(APPEND code "inline constexpr ${cost_type} ${name}Stored {${values}};\n")
    endif()
    list(APPEND names "${name}")
  endforeach()
  list(JOIN names ", " names)
  string(APPEND code "inline constexpr std::array all {${names}};\n} // namespace ${calculator}\n")
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

generate_calculator(shot TShotExample costing::TShotCartridgeCost "shotCost;powderCost;total" shot_code)
generate_calculator(bullet TBulletExample costing::TBulletCartridgeCost "powderCost;total" bullet_code)

set(header "// Generated from examples/cartridges.json by examples/generate_header.cmake: change the table.
#pragma once

#include \"example.h\"

namespace examples {

${shot_code}
${bullet_code}
} // namespace examples
")
file(WRITE "${HEADER}.new" "${header}")
file(COPY_FILE "${HEADER}.new" "${HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${HEADER}.new")
