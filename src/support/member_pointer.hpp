#pragma once
// The record and member types of a pointer to member, for tables of fields and columns.

namespace corvela {

template <typename T>
struct member_pointer;

template <typename R, typename M>
struct member_pointer<M R::*> {
    using record = R;
    using type = M;
};

}  // namespace corvela
