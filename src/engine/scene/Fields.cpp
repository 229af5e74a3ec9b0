/*
 * Turns JSON values from a node template into typed C++ values. A Read() looks its key up through
 * Value(), checks the JSON type and writes the target only once the whole value has been accepted;
 * a value of another type goes to WrongType(), which logs it. Object() and Objects() hand out
 * further views on nested values. Views point into the JSON document and the owner's name without
 * copying them, so both must outlive every view.
 */
#include "engine/scene/Fields.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Accepts arrays longer than `count` and ignores the extra elements. On failure `out` may already
// be partly written, so callers pass a local buffer and copy it to the target only on success.
bool ReadFloats(const Json& j, float* out, size_t count) {
    if (!j.is_array() || j.size() < count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Null stands for an empty view, a value that is not an object, or an absent key. A key holding
// JSON null is present: Has() is true for it and Read() warns.
const void* Fields::Value(std::string_view key) const {
    if (!m_json) return nullptr;
    const Json& j = *static_cast<const Json*>(m_json);
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

bool Fields::Has(std::string_view key) const {
    return Value(key) != nullptr;
}

void Fields::WrongType(std::string_view key, const char* expected) const {
    log::Warning("scene",
                 "template field " + std::string(m_owner) + "." + std::string(key) + " is not " + expected);
}

// Expects a parameter named `key`, declares `v`, and returns from the enclosing function when the
// key is absent, which is what leaves the target at its default without a warning.
#define CB_FIELD_VALUE                                    \
    const Json* v = static_cast<const Json*>(Value(key)); \
    if (!v) return

void Fields::Read(std::string_view key, bool& out) const {
    CB_FIELD_VALUE;
    if (v->is_boolean())
        out = v->get<bool>();
    else if (v->is_number_integer())
        out = v->get<int>() != 0;
    else
        WrongType(key, "a bool");
}

// A number written with a fraction, such as 3.0, is a float in JSON and is refused here rather
// than rounded.
void Fields::Read(std::string_view key, int& out) const {
    CB_FIELD_VALUE;
    if (v->is_number_integer())
        out = v->get<int>();
    else
        WrongType(key, "an int");
}

void Fields::Read(std::string_view key, float& out) const {
    CB_FIELD_VALUE;
    if (v->is_number())
        out = v->get<float>();
    else
        WrongType(key, "a number");
}

void Fields::Read(std::string_view key, double& out) const {
    CB_FIELD_VALUE;
    if (v->is_number())
        out = v->get<double>();
    else
        WrongType(key, "a number");
}

void Fields::Read(std::string_view key, std::string& out) const {
    CB_FIELD_VALUE;
    if (v->is_string())
        out = v->get<std::string>();
    else
        WrongType(key, "a string");
}

void Fields::Read(std::string_view key, Vec2& out) const {
    CB_FIELD_VALUE;
    float f[2];
    if (ReadFloats(*v, f, 2))
        out = {f[0], f[1]};
    else
        WrongType(key, "[x, y]");
}

void Fields::Read(std::string_view key, Vec3& out) const {
    CB_FIELD_VALUE;
    float f[3];
    if (ReadFloats(*v, f, 3))
        out = {f[0], f[1], f[2]};
    else
        WrongType(key, "[x, y, z]");
}

void Fields::Read(std::string_view key, Color& out) const {
    CB_FIELD_VALUE;
    // Alpha starts at 1, so a three-element array gives an opaque colour.
    float f[4] = {1, 1, 1, 1};
    // The length is checked here because ReadFloats() would let a longer array through.
    if (v->is_array() && (v->size() == 3 || v->size() == 4) && ReadFloats(*v, f, v->size())) {
        out = {f[0], f[1], f[2], f[3]};
        return;
    }
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        // The '#' is optional: "#ff8000" has start 1 and 6 digits, giving bytes 255, 128, 0 and
        // the preset alpha 255.
        const size_t start = (!s.empty() && s[0] == '#') ? 1 : 0;
        const size_t digits = s.size() - start;
        if (digits == 6 || digits == 8) {
            int bytes[4] = {255, 255, 255, 255};
            bool ok = true;
            for (size_t i = 0; i < digits / 2; ++i) {
                const int hi = HexDigit(s[start + 2 * i]), lo = HexDigit(s[start + 2 * i + 1]);
                // A bad digit is -1 and spoils the byte computed below, but `ok` then stays false
                // and the bytes are never used.
                ok = ok && hi >= 0 && lo >= 0;
                bytes[i] = hi * 16 + lo;
            }
            if (ok) {
                out = Color::Rgb(bytes[0], bytes[1], bytes[2], bytes[3]);
                return;
            }
        }
    }
    WrongType(key, "a colour");
}

template <class T, class Check>
static bool ReadList(const Json& v, std::vector<T>& out, Check check) {
    if (!v.is_array()) return false;
    // Collected in a separate list so that one bad element leaves `out` as it was. An empty array
    // is valid and empties `out`.
    std::vector<T> values;
    for (const Json& e : v) {
        if (!check(e)) return false;
        values.push_back(e.get<T>());
    }
    out = std::move(values);
    return true;
}

void Fields::Read(std::string_view key, std::vector<int>& out) const {
    CB_FIELD_VALUE;
    if (!ReadList(*v, out, [](const Json& e) { return e.is_number_integer(); }))
        WrongType(key, "a list of ints");
}

void Fields::Read(std::string_view key, std::vector<float>& out) const {
    CB_FIELD_VALUE;
    if (!ReadList(*v, out, [](const Json& e) { return e.is_number(); })) WrongType(key, "a list of numbers");
}

void Fields::Read(std::string_view key, std::vector<std::string>& out) const {
    CB_FIELD_VALUE;
    if (!ReadList(*v, out, [](const Json& e) { return e.is_string(); })) WrongType(key, "a list of strings");
}

void Fields::Read(std::string_view key, std::vector<Vec3>& out) const {
    CB_FIELD_VALUE;
    if (!v->is_array()) return WrongType(key, "a list of [x, y, z]");
    std::vector<Vec3> values;
    for (const Json& e : *v) {
        float f[3];
        if (!ReadFloats(e, f, 3)) return WrongType(key, "a list of [x, y, z]");
        values.push_back({f[0], f[1], f[2]});
    }
    out = std::move(values);
}

#undef CB_FIELD_VALUE

Fields Fields::Object(std::string_view key) const {
    const Json* v = static_cast<const Json*>(Value(key));
    // A value that is not an object also gives an empty view, with no warning. The nested view
    // keeps the owner, so its warnings name the same component.
    return Fields(v && v->is_object() ? v : nullptr, m_owner);
}

std::vector<Fields> Fields::Objects(std::string_view key) const {
    std::vector<Fields> out;
    const Json* v = static_cast<const Json*>(Value(key));
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v) {
        // Elements that are not objects are skipped silently, so positions in the result can
        // differ from those in the array.
        if (e.is_object()) out.emplace_back(&e, m_owner);
    }
    return out;
}

}  // namespace engine
