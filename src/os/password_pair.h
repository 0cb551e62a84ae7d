// How the password's two values stand in a hive: the password dialog writes its hash and
// its requirement together, and only under the desktop key. Pure: works on a hive in
// memory, so every reader of the hive can judge it alike.
#pragma once

#include <string_view>
#include <vector>

#include "os/hive_format.h"
#include "os/types.h"

namespace os {

// Whether a stored requirement asks for the password: a number (of any stored type, text
// included) other than 0.
bool RequirementFromData(DWORD type, const std::vector<BYTE>& data);

// Whether the hive holds the password's values otherwise than the dialog writes them: one
// under the desktop key without the other (the requirement alone is no damage when it
// says "not required"), or either under another key. Either means a line of the desktop
// key was damaged, so neither value can be trusted.
bool PasswordValuesDamaged(const hive::Hive& hive);

// Whether a read of a key path (and of value name in it, unless name is null) asks for
// one of the password's values or for the key that holds them.
bool ReadsPasswordValue(std::string_view key_path, const char* name);

}  // namespace os
