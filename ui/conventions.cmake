# Writes the C++ header of the rendering conventions from their table, which the site's generator
# reads too (tools/web/conventions.py):
#   cmake -DTABLE=ui/conventions.json -DOUTPUT=.../Conventions.h -P ui/conventions.cmake
cmake_policy(VERSION 3.25)
file(READ "${TABLE}" table)

function(colour_of out json)
  set(channels "")
  foreach(index 0 1 2)
    string(JSON channel GET "${json}" ${index})
    list(APPEND channels ${channel})
  endforeach()
  list(JOIN channels ", " joined)
  set(${out} "{${joined}}" PARENT_SCOPE)
endfunction()

set(faces "")
string(JSON face_count LENGTH "${table}" faces)
math(EXPR last "${face_count} - 1")
foreach(index RANGE ${last})
  string(JSON designed GET "${table}" faces ${index} designed)
  string(JSON stand_in GET "${table}" faces ${index} standIn)
  string(APPEND faces "    {\"${designed}\", \"${stand_in}\"},\n")
endforeach()

set(colours "")
string(JSON colour_count LENGTH "${table}" systemColours)
math(EXPR last "${colour_count} - 1")
foreach(index RANGE ${last})
  string(JSON name MEMBER "${table}" systemColours ${index})
  string(JSON value GET "${table}" systemColours ${name})
  colour_of(rgb "${value}")
  string(APPEND colours "    {\"${name}\", ${rgb}},\n")
endforeach()

string(JSON dots_per_inch GET "${table}" pixelsFromPoints dotsPerInch)
string(JSON points_per_inch GET "${table}" pixelsFromPoints pointsPerInch)
string(JSON title_ends_at GET "${table}" title endsAt)

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [=[
// Made by ui/conventions.cmake from ui/conventions.json: change the table, not this file.
#pragma once

namespace conventions {

struct TStandIn {
    const char* designed; // the face a window definition names
    const char* standIn; // the installed face of the same style shown where it is missing
};
inline constexpr TStandIn kStandIns[] = {
@faces@};

// A definition's point size becomes a whole number of pixels at this many dots per inch.
inline constexpr int kDesignDotsPerInch = @dots_per_inch@;
inline constexpr int kPointsPerInch = @points_per_inch@;

struct TRgb {
    int red, green, blue;
};
struct TSystemColour {
    const char* name;
    TRgb rgb;
};
inline constexpr TSystemColour kSystemColours[] = {
@colours@};

// The application title is the executable's file name up to the first of this character.
inline constexpr char kTitleEndsAt = '@title_ends_at@';

} // namespace conventions
]=])
