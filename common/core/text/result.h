// A value or the reason it could not be had: the one way operations that can
// fail for several reasons give their outcome.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace bvl {

template <class T, class Error>
class [[nodiscard]] Result {
  public:
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}
    // An error given by what makes one (an error's kind alone).
    template <class Made>
    requires(std::is_constructible_v<Error, Made> && !std::is_same_v<std::decay_t<Made>, Error> &&
             !std::is_constructible_v<T, Made>) Result(Made made)
        : held_(std::in_place_index<1>, Error(std::move(made))) {}

    bool ok() const { return held_.index() == 0; }
    bool has_value() const { return ok(); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(held_); }
    const T& value() const { return std::get<0>(held_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    Error error() const { return std::get<1>(held_); }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Equal to a value when it holds that value.
    friend bool operator==(const Result& result, const T& value) {
        return result.ok() && result.value() == value;
    }

  private:
    std::variant<T, Error> held_;
};

// For operations that give nothing back but may fail.
struct Done {};

}  // namespace bvl
