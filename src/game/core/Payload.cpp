/*
 * Manages the storage of event payloads and the errors for wrong reads. Up to six values are built
 * by placement new in a union's inline array, so construction, copying, moving and Clear must
 * start and end their lifetimes by hand. A larger payload lives wholly in m_overflow, and whether
 * that vector is empty decides which storage is in use. m_size counts the elements in both cases.
 */
#include "game/core/Payload.h"

#include <utility>

// These names must match those of ReadName, since both appear in the same error message.
std::string PayloadValue::TypeName() const {
    struct Namer {
        std::string operator()(int) const { return "int"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(bool) const { return "bool"; }
        std::string operator()(const EnumValue& value) const {
            return "enum " + std::string(value.type->name);
        }
        std::string operator()(const std::string&) const { return "text"; }
        std::string operator()(const engine::Vec2&) const { return "Vec2"; }
        std::string operator()(const engine::Vec3&) const { return "Vec3"; }
        std::string operator()(const ObjectRef& ref) const { return std::string(ref.type->name) + "*"; }
    };
    return std::visit(Namer{}, m_value);
}

// Reads, for example, "payload element 2 is int, read as float"; a negative index stands for a
// value read outside a payload.
void PayloadValue::ThrowWrongType(int index, const std::string& wanted) const {
    const std::string subject = index < 0 ? "payload value" : "payload element " + std::to_string(index);
    throw PayloadError(subject + " is " + TypeName() + ", read as " + wanted);
}

Payload::Payload(std::initializer_list<PayloadValue> values) {
    if (values.size() > static_cast<std::size_t>(kInlineCapacity)) {
        m_overflow.assign(values.begin(), values.end());
        m_size = static_cast<int>(values.size());
        return;
    }
    try {
        for (const PayloadValue& value : values) {
            new (&m_inline[m_size]) PayloadValue(value);
            // Counted only after the value is built, so if a copy throws, Clear destroys exactly
            // the finished ones.
            ++m_size;
        }
    } catch (...) {
        Clear();
        throw;
    }
}

Payload::Payload(const Payload& other) {
    CopyFrom(other);
}

Payload::Payload(Payload&& other) noexcept {
    MoveFrom(std::move(other));
}

Payload& Payload::operator=(const Payload& other) {
    if (this != &other) {
        // Copied aside first: if copying throws, this payload still has its old values.
        Payload copy(other);
        Clear();
        MoveFrom(std::move(copy));
    }
    return *this;
}

Payload& Payload::operator=(Payload&& other) noexcept {
    if (this != &other) {
        Clear();
        MoveFrom(std::move(other));
    }
    return *this;
}

Payload::~Payload() {
    Clear();
}

void Payload::Add(PayloadValue value) {
    if (!m_overflow.empty()) {
        m_overflow.push_back(std::move(value));
    } else if (m_size < kInlineCapacity) {
        new (&m_inline[m_size]) PayloadValue(std::move(value));
    } else {
        // Seventh value: everything moves to the heap.
        std::vector<PayloadValue> all;
        // Room for 12 when the six inline values spill over, so the pushes below do not
        // reallocate.
        all.reserve(static_cast<std::size_t>(m_size) * 2);
        for (int i = 0; i < m_size; ++i) all.push_back(std::move(m_inline[i]));
        all.push_back(std::move(value));
        // Moved-from values are still alive and must be destroyed before m_overflow is filled,
        // because from then on Clear ignores the inline array.
        for (int i = 0; i < m_size; ++i) m_inline[i].~PayloadValue();
        m_overflow = std::move(all);
    }
    ++m_size;
}

const PayloadValue& Payload::At(int index) const {
    if (index < 0 || index >= m_size) ThrowMissing(index);
    return Data()[index];
}

bool Payload::operator==(const Payload& other) const {
    if (m_size != other.m_size) return false;
    for (int i = 0; i < m_size; ++i) {
        // Compares type as well as value: an int 1 differs from a float 1.0.
        if (!(Data()[i] == other.Data()[i])) return false;
    }
    return true;
}

void Payload::Clear() noexcept {
    if (m_overflow.empty()) {
        for (int i = 0; i < m_size; ++i) m_inline[i].~PayloadValue();
    } else {
        m_overflow.clear();
    }
    m_size = 0;
}

// Both helpers expect *this to be empty.
void Payload::CopyFrom(const Payload& other) {
    if (!other.m_overflow.empty()) {
        // Assigned before m_size, so a failed allocation leaves this payload empty.
        m_overflow = other.m_overflow;
        m_size = other.m_size;
        return;
    }
    try {
        for (int i = 0; i < other.m_size; ++i) {
            new (&m_inline[i]) PayloadValue(other.m_inline[i]);
            ++m_size;
        }
    } catch (...) {
        Clear();
        throw;
    }
}

void Payload::MoveFrom(Payload&& other) noexcept {
    m_size = other.m_size;
    if (!other.m_overflow.empty()) {
        m_overflow = std::move(other.m_overflow);
        // Makes sure the source's vector is empty, so that with size 0 it is a valid inline
        // payload again.
        other.m_overflow.clear();
        other.m_size = 0;
        return;
    }
    for (int i = 0; i < other.m_size; ++i) {
        new (&m_inline[i]) PayloadValue(std::move(other.m_inline[i]));
    }
    // Moving does not end the lifetime of the source's values; Clear destroys them and sets its
    // size to 0.
    other.Clear();
}

void Payload::ThrowMissing(int index) const {
    throw PayloadError("payload element " + std::to_string(index) + " is missing (the payload has " +
                       std::to_string(m_size) + (m_size == 1 ? " element)" : " elements)"));
}
