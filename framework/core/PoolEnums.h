#pragma once
// Pool names. Each pool is filed under the decimal text of its id ("0" .. "26").
#include <string>

struct PoolEnums {
    enum class PoolId {
        None = 0,
        Fx_Item_Fly = 1,
        Fx_Text_Jump = 2,
        Fx_Item_Jump = 3,
        Fx_Item_temp = 4,
        Drop_Stuff = 5,
        Active_Consumer = 6,
        Consume_Need_Item = 7,
        Plane_go = 8,
        Plane_Fly = 9,
        Goods_Template = 10,
        Shop_free = 11,
        Shop_default = 12,
        Shop_Item = 13,
        Merge_Place = 14,
        Merge_Item = 15,
        ItemGo = 16,
        MakeItemGo = 17,
        Fx_Firework = 18,
        Fx_TapBox = 19,
        Fx_Explode = 20,
        Monter_bullet = 21,
        Farm_cat_foot = 22,
        Plane_gift_box = 23,
        Toast_line = 24,
        Toast_new_fish = 25,
        Toast_bubble = 26,
    };
    static constexpr int Count = 27;

    // The keys of all ids, by id.
    static const std::string* PoolKey();
    // The pool key of an id: its decimal number as text. Ids outside the enumeration get their
    // number too, so a stray id still names a pool of its own.
    static std::string GetPoolKey(PoolId id);
};
