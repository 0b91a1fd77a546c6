#pragma once
#include <array>
#include <string_view>
#include <vector>

// The word lists a generated shop is made of: names of people, goods,
// categories, suppliers and gifts, and the fixed rows a shop sets up once
// (levels, offers, items). Plain UTF-8 so that the generator can glue
// pieces together without converting.
namespace zv::bench::data
{

// Surnames with their weight (people per thousand, roughly) and given-name characters.
struct Surname {
    std::string_view text;
    int weight;
};
const std::vector<Surname> &surnames();
const std::vector<std::string_view> &givenCharacters();

// One top category of the goods tree with what goods of it look like.
struct GoodsFamily {
    std::string_view name;
    std::array<std::string_view, 15> subcategories;
    std::array<std::string_view, 6> brands;
    std::array<std::string_view, 8> variants;
    std::array<std::string_view, 4> units;
    std::array<std::string_view, 4> specs;
    double minPrice; // purchase price range in yuan
    double maxPrice;
    int pack; // smallest quantity a receipt line orders
};
const std::vector<GoodsFamily> &goodsFamilies();

// Pieces of supplier names: city, trade name, trade, company form.
const std::vector<std::string_view> &cities();
const std::vector<std::string_view> &tradeNames();
const std::vector<std::string_view> &trades();
const std::vector<std::string_view> &companyForms();
const std::vector<std::string_view> &streets();

// Gifts: a base article with its points per unit, and the variants that multiply it.
struct GiftBase {
    std::string_view name;
    int points;
};
const std::vector<GiftBase> &giftBases();
const std::vector<std::string_view> &giftVariants();

// Card levels besides the walk-in level of the delivered file.
struct Level {
    std::string_view name;
    int zkPercent; // discount factor in hundredths
    int fromPoints;
    int toPoints;
    int weight; // share of members
};
const std::vector<Level> &levels();

// Member groups: first level under the root, and the regions that split each of them.
const std::vector<std::string_view> &groupNames();
const std::vector<std::string_view> &groupRegions();

// Offers besides "不优惠": kind 0 X = credit per 100 paid, kind 1 X = spend per reward and Y = reward,
// kind 2 X = package price and Y = uses.
struct Offer {
    std::string_view name;
    int kind;
    int x;
    int y;
};
const std::vector<Offer> &offers();

// Income and expense items besides the card fee of the delivered file; kind "收入" or "支出".
struct Item {
    std::string_view name;
    std::string_view kind;
    int minYuan;
    int maxYuan;
    int weight;
};
const std::vector<Item> &incomeExpenseItems();

// Operators of the shop besides the administrator; the manager holds every right.
struct Staff {
    std::string_view name;
    bool manager;
};
const std::vector<Staff> &staff();

// Contents of event reminders.
const std::vector<std::string_view> &reminderTexts();
const std::vector<std::string_view> &occupations();

} // namespace zv::bench::data
