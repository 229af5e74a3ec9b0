#pragma once
// The ordered values of one bus event. Senders build it in place (Payload{cityId, node, 1.5f});
// handlers read element i with Get<T>(i), T being the type the event's row in SendType.h gives.
// Values are ints, floats, bools, enumeration values, text, 2-D and 3-D vectors and references to
// objects (scene nodes, thieves, data records...). A payload of up to kInlineCapacity values lives
// entirely inside the object, so an event without data, or with the usual few values, allocates
// nothing (text longer than the string's own small buffer is the exception).
//
// Reading is checked: an element that is missing or holds another type (an int read as float, a
// Thief read as a Police, one enumeration read as another) throws PayloadError. The bus does not
// look at payloads, so the handler fails at that read; the exception leaves SendMsg and is caught
// and logged by the frame loop. Objects are read back with the exact static type they were put in
// with: a MapData sent as BaseData* is read as BaseData*, never as MapData*.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {
class Node;
}

// A handler read a payload element that is not there or is of another type.
class PayloadError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

namespace payload_detail {

// Readable name of T from the compiler's function signature, at compile time.
template <class T>
constexpr std::string_view TypeName() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr std::size_t begin = signature.find(marker) + marker.size();
    constexpr std::size_t end = signature.find_first_of(";]", begin);
    return signature.substr(begin, end - begin);
}

}  // namespace payload_detail

// Identity of an enumeration or object type: one tag object per type (its address is the identity),
// carrying the type's name for error messages. Needs no run-time type information.
struct PayloadTypeTag {
    std::string_view name;
};

template <class T>
inline constexpr PayloadTypeTag kPayloadTypeTag{payload_detail::TypeName<T>()};

// One element of a payload.
class PayloadValue {
  public:
    struct EnumValue {
        std::int32_t value;
        const PayloadTypeTag* type;
        bool operator==(const EnumValue&) const = default;
    };
    struct ObjectRef {
        void* object;  // may be null: a null reference of a known type
        const PayloadTypeTag* type;
        bool operator==(const ObjectRef&) const = default;
    };
    using Storage =
        std::variant<int, float, bool, EnumValue, std::string, engine::Vec2, engine::Vec3, ObjectRef>;

    PayloadValue(int value) : m_value(value) {}
    PayloadValue(float value) : m_value(value) {}
    // Double literals (1.5) travel as float, the only floating type of the event table.
    PayloadValue(double value) : m_value(static_cast<float>(value)) {}
    PayloadValue(bool value) : m_value(value) {}
    template <class E>
    requires std::is_enum_v<E> PayloadValue(E value)
        : m_value(EnumValue{ToInt(value), &kPayloadTypeTag<E>}) {}
    PayloadValue(const char* text) : m_value(std::string(text)) {}
    PayloadValue(std::string_view text) : m_value(std::string(text)) {}
    PayloadValue(std::string text) : m_value(std::move(text)) {}
    PayloadValue(engine::Vec2 value) : m_value(value) {}
    PayloadValue(engine::Vec3 value) : m_value(value) {}
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) PayloadValue(T* object)
        : m_value(
              ObjectRef{const_cast<std::remove_cv_t<T>*>(object), &kPayloadTypeTag<std::remove_cv_t<T>>}) {}

    // Whether the value can be read as T.
    template <class T>
    bool Is() const noexcept;
    // The value as T; throws PayloadError when it holds another type.
    template <class T>
    decltype(auto) As() const {
        if (!Is<T>()) ThrowWrongType(-1, ReadName<T>());
        return Read<T>();
    }

    // What the value holds, as the reader would name it: "int", "text", "enum BuffType", "Thief*".
    std::string TypeName() const;
    const Storage& Value() const { return m_value; }
    bool operator==(const PayloadValue& other) const { return m_value == other.m_value; }

  private:
    template <class E>
    static std::int32_t ToInt(E value) {
        static_assert(sizeof(E) <= sizeof(std::int32_t), "payload enumerations travel as 32-bit ints");
        return static_cast<std::int32_t>(value);
    }
    friend class Payload;

    // The value as T, which Is<T>() has confirmed.
    template <class T>
    decltype(auto) Read() const;
    // The name of T as TypeName() would print it, for the error message.
    template <class T>
    static std::string ReadName();
    // `index` is the element's position in its payload, -1 for a value read on its own.
    [[noreturn]] void ThrowWrongType(int index, const std::string& wanted) const;

    Storage m_value;
};

// The values of one event, in order.
class Payload {
  public:
    // Values held without allocation; the largest event of the table has six.
    static constexpr int kInlineCapacity = 6;

    Payload() noexcept {}
    Payload(std::initializer_list<PayloadValue> values);
    Payload(const Payload& other);
    Payload(Payload&& other) noexcept;
    Payload& operator=(const Payload& other);
    Payload& operator=(Payload&& other) noexcept;
    ~Payload();

    int Length() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    // Appends one value, for senders that assemble a payload step by step.
    void Add(PayloadValue value);

    // Element `index`; throws PayloadError when there is no such element.
    const PayloadValue& At(int index) const;
    // Element `index` as T (int, float, bool, an enumeration, std::string or std::string_view,
    // engine::Vec2, engine::Vec3, or a pointer to an object type such as engine::Node* or Thief*).
    // Throws PayloadError when the element is missing or holds another type.
    template <class T>
    decltype(auto) Get(int index) const;
    // Whether element `index` exists and holds a T; never throws.
    template <class T>
    bool Is(int index) const noexcept {
        return index >= 0 && index < m_size && Data()[index].template Is<T>();
    }

    const PayloadValue* begin() const { return Data(); }
    const PayloadValue* end() const { return Data() + m_size; }
    bool operator==(const Payload& other) const;

  private:
    const PayloadValue* Data() const { return m_overflow.empty() ? m_inline : m_overflow.data(); }
    PayloadValue* Data() { return m_overflow.empty() ? m_inline : m_overflow.data(); }
    void Clear() noexcept;
    void CopyFrom(const Payload& other);
    void MoveFrom(Payload&& other) noexcept;
    [[noreturn]] void ThrowMissing(int index) const;

    // The first m_size elements are alive while m_overflow is empty.
    union {
        PayloadValue m_inline[kInlineCapacity];
    };
    // Holds all elements once there are more than kInlineCapacity; the inline ones are then dead.
    std::vector<PayloadValue> m_overflow;
    int m_size = 0;
};

template <class T>
bool PayloadValue::Is() const noexcept {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3>) {
        return std::holds_alternative<T>(m_value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return std::holds_alternative<std::string>(m_value);
    } else if constexpr (std::is_enum_v<T>) {
        const EnumValue* value = std::get_if<EnumValue>(&m_value);
        return value != nullptr && value->type == &kPayloadTypeTag<T>;
    } else if constexpr (std::is_pointer_v<T>) {
        using Object = std::remove_cv_t<std::remove_pointer_t<T>>;
        const ObjectRef* ref = std::get_if<ObjectRef>(&m_value);
        return ref != nullptr && ref->type == &kPayloadTypeTag<Object>;
    } else {
        static_assert(sizeof(T) == 0, "not a payload type");
        return false;
    }
}

template <class T>
decltype(auto) PayloadValue::Read() const {
    if constexpr (std::is_same_v<T, std::string>) {
        return static_cast<const std::string&>(std::get<std::string>(m_value));
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        return std::string_view(std::get<std::string>(m_value));
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(std::get<EnumValue>(m_value).value);
    } else if constexpr (std::is_pointer_v<T>) {
        return static_cast<T>(std::get<ObjectRef>(m_value).object);
    } else {
        return static_cast<T>(std::get<T>(m_value));
    }
}

template <class T>
std::string PayloadValue::ReadName() {
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return "text";
    } else if constexpr (std::is_same_v<T, engine::Vec2>) {
        return "Vec2";
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
        return "Vec3";
    } else if constexpr (std::is_enum_v<T>) {
        return "enum " + std::string(kPayloadTypeTag<T>.name);
    } else {
        return std::string(kPayloadTypeTag<std::remove_cv_t<std::remove_pointer_t<T>>>.name) + "*";
    }
}

template <class T>
decltype(auto) Payload::Get(int index) const {
    const PayloadValue& value = At(index);
    if (!value.Is<T>()) value.ThrowWrongType(index, PayloadValue::ReadName<T>());
    return value.Read<T>();
}
