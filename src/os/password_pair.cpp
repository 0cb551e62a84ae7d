/*
 * Judges the password's hash and requirement values in a hive held in memory, comparing key and
 * value names through FoldCase. PasswordValuesDamaged checks every key and then the desktop key's
 * pair, and RequirementFromData decodes a stored requirement.
 */
#include "os/password_pair.h"

#include <cstdlib>
#include <string>

#include "os/password_store.h"
#include "os/registry.h"

namespace os {
namespace {

bool IsPasswordValueName(std::string_view name) {
    const std::string folded = hive::FoldCase(name);
    return folded == hive::FoldCase(kPasswordHashValue) ||
           folded == hive::FoldCase(kUsePasswordValue);
}

}  // namespace

bool RequirementFromData(DWORD type, const std::vector<BYTE>& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        const std::string text(data.begin(), data.end());
        // atol reads a leading number, so "12abc" counts as 12 and "abc" as 0.
        return std::atol(text.c_str()) != 0;
    }
    // Any other type is a little-endian number of up to 32 bits.
    DWORD value = 0;
    // Bytes after the fourth are ignored, and shorter data acts as zero-padded: {0x00, 0x01} gives
    // 256, which asks for the password.
    for (std::size_t i = 0; i < data.size() && i < 4; ++i)
        value |= static_cast<DWORD>(data[i]) << (8 * i);
    return value != 0;
}

bool PasswordValuesDamaged(const hive::Hive& hive) {
    const std::string desktop = hive::FoldCase(kDesktopKey);
    for (const auto& [folded_path, key] : hive.keys()) {
        if (folded_path != desktop && (hive::FindValue(key, kPasswordHashValue) ||
                                       hive::FindValue(key, kUsePasswordValue)))
            return true;
    }
    const hive::Key* key = hive.FindKey(kDesktopKey);
    const hive::Value* hash = key ? hive::FindValue(*key, kPasswordHashValue) : nullptr;
    const hive::Value* required = key ? hive::FindValue(*key, kUsePasswordValue) : nullptr;
    if (hash && !required) return true;
    // A lone hash is always damage; a lone requirement is damage only when it asks for the
    // password.
    return required && !hash && RequirementFromData(required->type, required->data);
}

bool ReadsPasswordValue(std::string_view key_path, const char* name) {
    if (hive::FoldCase(key_path) != hive::FoldCase(kDesktopKey)) return false;
    // A null name asks for the desktop key itself.
    return !name || IsPasswordValueName(name);
}

}  // namespace os
