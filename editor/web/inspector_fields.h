// The inspector's fields for the page: for each kind of object the fields
// the Qt inspector shows, with the ranges of editor/core/vocabulary.h and the
// lighting model, read from the level and set through the core's edits.
#pragma once
#include <string>

#include "editor/core/document.h"

namespace editor {

// kind: "level", "start", "entity", "light" or "portal"; index into the
// level's list of that kind. A JSON array of {name, min, max, value} (a
// text field has "text" instead of a range); "[]" for no such object.
std::string InspectorFieldsJson(const LevelData& level, const std::string& kind, int index);

// Sets the field from its text (a number, or the text of a text field) as
// one step of the history. False with why when the object, the field or the
// value is refused; the level is not changed then.
bool SetInspectorField(Document& doc, const std::string& kind, int index, const std::string& field,
                       const std::string& value, std::string& error);

}  // namespace editor
