/*
 * Turns a loosely structured JSON scene description into an 800 by 500 picture. parseScene
 * flattens the JSON into text and matches words against keyword tables to pick a setting, up to
 * four people with their traits and held items, and the loose objects. renderScene paints the
 * setting first; that step returns a Stage describing any counter or table. Staff are then drawn
 * behind the counter, the counter front over them, objects on the counter, table or a side table,
 * other people along the floor, and vehicles and luggage at the right. Later drawing covers
 * earlier drawing, so this order decides what hides what.
 */
#include "scene_renderer.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vantor::content {

namespace {

// The canvas size and the y of the floor line; feet, counters and floor objects are all placed
// relative to kFloor.
constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr qreal kFloor = 462;

// Maps a word found in the text to the name of a setting or a drawable icon.
struct Keyword {
    const char* word;
    const char* name;
};

// Settings, most specific first: a "guichet de gare" is a station, not an
// office.
const Keyword kSettings[] = {
    {"gare", "station"},
    {"quai", "station"},
    {"train", "station"},
    {"station", "station"},
    {"aéroport", "station"},
    {"airport", "station"},
    {"boulangerie", "bakery"},
    {"bakery", "bakery"},
    {"pâtisserie", "bakery"},
    {"pharmacie", "clinic"},
    {"pharmacy", "clinic"},
    {"médecin", "clinic"},
    {"docteur", "clinic"},
    {"cabinet", "clinic"},
    {"hôpital", "clinic"},
    {"doctor", "clinic"},
    {"clinic", "clinic"},
    {"café", "cafe"},
    {"cafe", "cafe"},
    {"restaurant", "cafe"},
    {"bar", "cafe"},
    {"terrasse", "cafe"},
    {"brasserie", "cafe"},
    {"classe", "classroom"},
    {"école", "classroom"},
    {"classroom", "classroom"},
    {"school", "classroom"},
    {"cours", "classroom"},
    {"université", "classroom"},
    {"bibliothèque", "classroom"},
    {"library", "classroom"},
    {"supermarché", "shop"},
    {"magasin", "shop"},
    {"boutique", "shop"},
    {"épicerie", "shop"},
    {"marché", "shop"},
    {"shop", "shop"},
    {"store", "shop"},
    {"market", "shop"},
    {"caisse", "shop"},
    {"librairie", "shop"},
    {"fleuriste", "shop"},
    {"hôtel", "office"},
    {"hotel", "office"},
    {"réception", "office"},
    {"accueil", "office"},
    {"bureau", "office"},
    {"office", "office"},
    {"banque", "office"},
    {"bank", "office"},
    {"poste", "office"},
    {"mairie", "office"},
    {"guichet", "office"},
    {"agence", "office"},
    {"parc", "park"},
    {"park", "park"},
    {"jardin", "park"},
    {"garden", "park"},
    {"plage", "park"},
    {"beach", "park"},
    {"rue", "street"},
    {"street", "street"},
    {"arrêt", "street"},
    {"bus", "street"},
    {"ville", "street"},
    {"carrefour", "street"},
    {"trottoir", "street"},
    {"city", "street"},
    {"cuisine", "kitchen"},
    {"kitchen", "kitchen"},
    {"salon", "home"},
    {"maison", "home"},
    {"appartement", "home"},
    {"home", "home"},
    {"chambre", "home"},
    {"living", "home"},
};

// Order matters because firstNamed returns the first table entry found anywhere in the text, not
// the earliest word: "une valise et un billet" gives "ticket". "café" also appears in kSettings,
// where it names the cafe setting; here it names a cup.
const Keyword kObjects[] = {
    {"billet", "ticket"},
    {"ticket", "ticket"},
    {"horloge", "clock"},
    {"pendule", "clock"},
    {"clock", "clock"},
    {"montre", "clock"},
    {"valise", "suitcase"},
    {"suitcase", "suitcase"},
    {"bagage", "suitcase"},
    {"sac", "bag"},
    {"bag", "bag"},
    {"panier", "bag"},
    {"téléphone", "phone"},
    {"portable", "phone"},
    {"phone", "phone"},
    {"smartphone", "phone"},
    {"baguette", "bread"},
    {"pain", "bread"},
    {"bread", "bread"},
    {"croissant", "bread"},
    {"tasse", "cup"},
    {"café", "cup"},
    {"coffee", "cup"},
    {"cup", "cup"},
    {"thé", "cup"},
    {"livre", "book"},
    {"book", "book"},
    {"cahier", "book"},
    {"menu", "book"},
    {"parapluie", "umbrella"},
    {"umbrella", "umbrella"},
    {"plan", "map"},
    {"carte", "map"},
    {"map", "map"},
    {"ordinateur", "computer"},
    {"computer", "computer"},
    {"écran", "computer"},
    {"laptop", "computer"},
    {"clé", "key"},
    {"clef", "key"},
    {"key", "key"},
    {"vélo", "bicycle"},
    {"bicyclette", "bicycle"},
    {"bicycle", "bicycle"},
    {"bike", "bicycle"},
    {"voiture", "car"},
    {"car", "car"},
    {"taxi", "car"},
    {"autobus", "bus"},
    {"bus", "bus"},
    {"lettre", "letter"},
    {"enveloppe", "letter"},
    {"courrier", "letter"},
    {"letter", "letter"},
    {"colis", "parcel"},
    {"paquet", "parcel"},
    {"parcel", "parcel"},
    {"argent", "money"},
    {"monnaie", "money"},
    {"euro", "money"},
    {"money", "money"},
    {"pièce", "money"},
    {"fleur", "flowers"},
    {"bouquet", "flowers"},
    {"flower", "flowers"},
    {"pomme", "fruit"},
    {"fruit", "fruit"},
    {"légume", "fruit"},
    {"apple", "fruit"},
    {"médicament", "medicine"},
    {"ordonnance", "medicine"},
    {"medicine", "medicine"},
    {"gâteau", "cake"},
    {"cake", "cake"},
    {"tarte", "cake"},
    {"bouteille", "bottle"},
    {"eau", "bottle"},
    {"bottle", "bottle"},
    {"vin", "bottle"},
    {"journal", "newspaper"},
    {"newspaper", "newspaper"},
    {"magazine", "newspaper"},
    {"calendrier", "calendar"},
    {"agenda", "calendar"},
    {"calendar", "calendar"},
    {"ballon", "ball"},
    {"ball", "ball"},
    {"stylo", "pen"},
    {"crayon", "pen"},
    {"pen", "pen"},
    {"formulaire", "letter"},
    {"document", "letter"},
};

// Any one of these words marks a person as staff, so "un homme derrière le comptoir" counts
// through "derrière".
const char* kStaffWords[] = {
    "employé",      "employée", "vendeur",   "vendeuse",   "serveur",     "serveuse",       "boulanger",
    "boulangère",   "caissier", "caissière", "guichetier", "guichetière", "réceptionniste", "pharmacien",
    "pharmacienne", "médecin",  "docteur",   "professeur", "agent",       "hôtesse",        "bibliothécaire",
    "staff",        "clerk",    "cashier",   "waiter",     "waitress",    "seller",         "shopkeeper",
    "receptionist", "teacher",  "doctor",    "baker",      "derrière"};
// A female person gets long hair. An adult woman also gets a skirt; girls keep trousers.
const char* kFemaleWords[] = {
    "femme",       "fille",        "dame",     "mère",      "grand-mère", "madame",
    "cliente",     "employée",     "vendeuse", "serveuse",  "boulangère", "caissière",
    "guichetière", "pharmacienne", "hôtesse",  "étudiante", "woman",      "girl",
    "lady",        "mother",       "she",      "elle",      "female",     "réceptionniste f",
    "professeure", "voisine",      "amie",     "touriste f"};
// A child is drawn shorter, with a larger head, and never gets the last hair colour.
const char* kChildWords[] = {"enfant", "garçon", "fillette", "bébé",  "child",
                             "boy",    "kid",    "petit",    "petite"};

// Lowercases the text and splits it on runs of characters that are neither word characters,
// hyphens nor the listed accented letters, dropping empty pieces. "Une grand-mère, avec un sac!"
// gives "une", "grand-mère", "avec", "un" and "sac".
QStringList words(const QString& text) {
    return text.toLower().split(QRegularExpression(QStringLiteral("[^\\w\\-éèêàâçùûîïôœ]+")),
                                Qt::SkipEmptyParts);
}

// Matching is by whole word, with one trailing s or x allowed: "sac" matches "sacs" and "gâteau"
// matches "gâteaux", but "sac" does not match "sachet".
bool matchesWord(const QStringList& ws, const char* keyword) {
    const QString k = QString::fromUtf8(keyword);
    for (const QString& w : ws) {
        // A word matches its keyword and the keyword's plural.
        if (w == k || w == k + QLatin1Char('s') || w == k + QLatin1Char('x')) {
            return true;
        }
    }
    return false;
}

// Walks arrays and objects depth first and appends every string it meets. Object keys are not
// collected, and numbers, booleans and null add nothing.
void collectTexts(const Json& value, QStringList& out) {
    if (value.is_string()) {
        out << json::qs(value.get<std::string>());
    } else if (value.is_array() || value.is_object()) {
        for (const auto& element : value) {
            collectTexts(element, out);
        }
    }
}

// The name of the first keyword of `table` that the text names, or the empty text.
template <std::size_t N>
QString firstNamed(const QString& text, const Keyword (&table)[N]) {
    // Table order, not word order, decides the result. For settings, "guichet de gare" gives
    // "station" because "gare" precedes "guichet".
    const QStringList ws = words(text);
    for (const Keyword& k : table) {
        if (matchesWord(ws, k.word)) {
            return QString::fromUtf8(k.name);
        }
    }
    return {};
}

// The first drawable object a text names, or the empty text.
QString iconFor(const QString& text) {
    return firstNamed(text, kObjects);
}

QString settingFor(const QString& text) {
    return firstNamed(text, kSettings);
}

// A stable small number from a text, so that colours vary between people and
// pictures but never between runs.
quint32 stableHash(const QString& text) {
    // The first three digest bytes form a 24-bit number from 0 to 16777215.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    return (quint8(digest[0]) << 16) | (quint8(digest[1]) << 8) | quint8(digest[2]);
}

// ------------------------------------------------------------------ people

struct Look {
    QColor skin;
    QColor hair;
    QColor top;
    QColor bottom;
};

// Each colour reads a different slice of the hash: skin h % 5, hair (h / 5) % 5 (or % 4 for
// children), top (h / 25 + 2 * index) % 6, bottom (h / 150) % 4. For example, h = 1000 with index
// 0 gives skin 0, hair 0, top 4 and bottom 2. The index enters both the hashed text and the top,
// so two people with the same description still look different.
Look lookFor(const SceneDescription::Person& person, int index) {
    static const QColor skins[] = {QColor(0xF1, 0xC2, 0x9C), QColor(0xD9, 0xA0, 0x77),
                                   QColor(0xA8, 0x6B, 0x45), QColor(0xF5, 0xD0, 0xB3),
                                   QColor(0x7C, 0x4E, 0x32)};
    static const QColor hairs[] = {QColor(0x3B, 0x2A, 0x20), QColor(0x1F, 0x1A, 0x17),
                                   QColor(0x8A, 0x5A, 0x2B), QColor(0xC9, 0x9A, 0x4F),
                                   QColor(0x6E, 0x6E, 0x72)};
    static const QColor tops[] = {QColor(0x2F, 0x6F, 0xB2), QColor(0xC8, 0x4B, 0x4B),
                                  QColor(0x3E, 0x8E, 0x6B), QColor(0xE0, 0x9A, 0x2F),
                                  QColor(0x7A, 0x58, 0xB0), QColor(0x2C, 0x8C, 0x99)};
    static const QColor bottoms[] = {QColor(0x2E, 0x3A, 0x4F), QColor(0x4A, 0x4A, 0x52),
                                     QColor(0x5B, 0x45, 0x34), QColor(0x34, 0x4E, 0x6E)};
    const quint32 h = stableHash(person.description + QString::number(index));
    Look look;
    look.skin = skins[h % 5];
    // Grey hair (the last colour) only for adults.
    look.hair = hairs[(h / 5) % (person.child ? 4 : 5)];
    look.top = tops[(h / 25 + index * 2) % 6];
    look.bottom = bottoms[(h / 150) % 4];
    // Staff share one fixed top colour whatever their hash gives.
    if (person.staff) {
        look.top = QColor(0x2B, 0x4C, 0x7E);
    }
    return look;
}

// Draws in a figure space where the feet are at the origin and the head is near y = -300. The
// scale is height / 260, so a 265 px adult is drawn at about 1.02 and a 175 px child at about
// 0.67. save and restore return the transform, pen and brush to the caller unchanged. Parts are
// painted back to front: shadow, legs, shoes, arms, hands, torso, uniform, neck, hair, face.
void drawPerson(QPainter& p, const SceneDescription::Person& person, const Look& look, QPointF feet,
                qreal height, const QString& setting) {
    const qreal s = height / 260.0;
    p.save();
    p.translate(feet);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    // Shadow on the floor.
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(QPointF(0, 0), 46, 8);
    // Legs and shoes.
    if (person.female && !person.child) {
        p.setBrush(look.skin.darker(105));
        p.drawRoundedRect(QRectF(-20, -92, 13, 88), 6, 6);
        p.drawRoundedRect(QRectF(7, -92, 13, 88), 6, 6);
        QPainterPath skirt;
        skirt.moveTo(-28, -148);
        skirt.lineTo(28, -148);
        skirt.lineTo(40, -80);
        skirt.quadTo(0, -72, -40, -80);
        skirt.closeSubpath();
        p.setBrush(look.bottom);
        p.drawPath(skirt);
    } else {
        p.setBrush(look.bottom);
        p.drawRoundedRect(QRectF(-24, -150, 22, 146), 8, 8);
        p.drawRoundedRect(QRectF(2, -150, 22, 146), 8, 8);
    }
    // Shoes are painted after the legs so they cover the bottoms of the legs and trousers.
    p.setBrush(QColor(0x2A, 0x25, 0x22));
    p.drawRoundedRect(QRectF(-28, -10, 26, 12), 6, 6);
    p.drawRoundedRect(QRectF(2, -10, 26, 12), 6, 6);
    // Arms behind the torso, then the torso.
    p.setBrush(look.top.darker(112));
    p.drawRoundedRect(QRectF(-44, -222, 18, 92), 9, 9);
    p.drawRoundedRect(QRectF(26, -222, 18, 92), 9, 9);
    p.setBrush(look.skin);
    p.drawEllipse(QPointF(-35, -128), 9, 9);
    p.drawEllipse(QPointF(35, -128), 9, 9);
    QPainterPath torso;
    torso.addRoundedRect(QRectF(-32, -232, 64, 92), 20, 20);
    p.setBrush(look.top);
    p.drawPath(torso);
    // The uniform depends on the setting name passed in: an apron in a bakery, cafe or shop, a
    // white coat with a coloured strip in a clinic, and otherwise a collar and a badge.
    if (person.staff) {
        if (setting == QLatin1String("bakery") || setting == QLatin1String("cafe") ||
            setting == QLatin1String("shop")) {
            // An apron.
            p.setBrush(QColor(0xF7, 0xF4, 0xEE));
            p.drawRoundedRect(QRectF(-22, -206, 44, 70), 6, 6);
            p.setPen(QPen(QColor(0xF7, 0xF4, 0xEE), 3));
            p.drawLine(QPointF(-20, -206), QPointF(-12, -230));
            p.drawLine(QPointF(20, -206), QPointF(12, -230));
            p.setPen(Qt::NoPen);
        } else if (setting == QLatin1String("clinic")) {
            p.setBrush(Qt::white);
            // The coat is the torso rectangle repainted white, so it covers the top colour
            // exactly.
            p.drawRoundedRect(QRectF(-32, -232, 64, 92), 20, 20);
            p.setBrush(QColor(0x2F, 0x9E, 0x8F));
            p.drawRect(QRectF(-6, -226, 12, 40));
        } else {
            // A collar and a name badge.
            p.setBrush(Qt::white);
            QPainterPath collar;
            collar.moveTo(-14, -232);
            collar.lineTo(0, -212);
            collar.lineTo(14, -232);
            collar.closeSubpath();
            p.drawPath(collar);
            p.setBrush(QColor(0xF2, 0xC1, 0x4E));
            p.drawRoundedRect(QRectF(8, -200, 16, 10), 2, 2);
        }
    }
    // Neck and head; a child's head is larger for its body.
    if (person.child) {
        // Scaling about the neck point y = -236 (translate, scale, translate back) enlarges only
        // what is drawn after it, the neck and head, by 1.3 while leaving their join with the
        // shoulders where it was.
        p.translate(0, -236);
        p.scale(1.3, 1.3);
        p.translate(0, 236);
    }
    p.setBrush(look.skin.darker(108));
    p.drawRect(QRectF(-8, -246, 16, 18));
    const QPointF head(0, -272);
    if (person.female) {
        // Long hair falls behind the head and onto the shoulders.
        p.setBrush(look.hair);
        // This hair block is painted before the face, so only its edges show below and beside the
        // head.
        p.drawRoundedRect(QRectF(-31, -300, 62, 78), 26, 26);
    }
    p.setBrush(look.skin);
    p.drawEllipse(head, 27, 30);
    p.setBrush(look.hair);
    QPainterPath hair;
    if (person.female) {
        hair.moveTo(-29, -268);
        hair.cubicTo(-30, -312, 30, -312, 29, -268);
        hair.cubicTo(18, -290, -6, -292, -29, -268);
    } else {
        hair.moveTo(-28, -272);
        hair.cubicTo(-30, -310, 30, -310, 28, -272);
        hair.cubicTo(20, -288, -20, -290, -28, -272);
    }
    p.drawPath(hair);
    // Eyes and a small smile.
    p.setBrush(QColor(0x2A, 0x22, 0x1E));
    p.drawEllipse(QPointF(-9, -272), 3, 3.4);
    p.drawEllipse(QPointF(9, -272), 3, 3.4);
    p.setPen(QPen(QColor(0x8A, 0x3B, 0x2E), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. Sweeping 140° from 200° passes through 270°,
    // the bottom of the ellipse, which draws a smile.
    p.drawArc(QRectF(-8, -266, 16, 10), 200 * 16, 140 * 16);
    p.restore();
}

// ------------------------------------------------------------------ objects

bool standsOnFloor(const QString& icon) {
    return icon == QLatin1String("bicycle") || icon == QLatin1String("car") || icon == QLatin1String("bus") ||
           icon == QLatin1String("suitcase");
}

// Each icon is drawn in a 100-unit square centred on the origin and scaled by the shorter side of
// the box, so a 62 by 62 box gives 0.62 and a wide box keeps the icon's proportions. A name that
// matches no branch draws nothing. Rotations inside a branch are undone by restore.
void drawIcon(QPainter& p, const QString& icon, const QRectF& box) {
    p.save();
    p.translate(box.center());
    const qreal s = std::min(box.width(), box.height()) / 100.0;
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    const QColor outline(0x33, 0x2B, 0x25);
    if (icon == QLatin1String("ticket")) {
        p.rotate(-8);
        p.setBrush(QColor(0xF4, 0xA2, 0x3C));
        p.drawRoundedRect(QRectF(-46, -24, 92, 48), 6, 6);
        p.setBrush(QColor(0xFF, 0xF4, 0xE0));
        p.drawRect(QRectF(-38, -14, 46, 6));
        p.drawRect(QRectF(-38, -2, 34, 6));
        p.setPen(QPen(QColor(0xFF, 0xF4, 0xE0), 2, Qt::DashLine));
        p.drawLine(QPointF(20, -22), QPointF(20, 22));
    } else if (icon == QLatin1String("clock")) {
        p.setBrush(QColor(0x3D, 0x44, 0x4F));
        p.drawEllipse(QPointF(0, 0), 46, 46);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 39, 39);
        p.setPen(QPen(QColor(0x3D, 0x44, 0x4F), 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 12; ++i) {
            // One tick every 30° between radii 32 and 36. Using sin for x and -cos for y puts i =
            // 0 at twelve o'clock and runs clockwise.
            const qreal a = i * M_PI / 6;
            p.drawLine(QPointF(std::sin(a) * 32, -std::cos(a) * 32),
                       QPointF(std::sin(a) * 36, -std::cos(a) * 36));
        }
        p.setPen(QPen(QColor(0x22, 0x22, 0x22), 5, Qt::SolidLine, Qt::RoundCap));
        // The hands are fixed and show no real time.
        p.drawLine(QPointF(0, 0), QPointF(0, -26));
        p.setPen(QPen(QColor(0x22, 0x22, 0x22), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(18, 8));
    } else if (icon == QLatin1String("suitcase")) {
        p.setBrush(QColor(0x8C, 0x3D, 0x2B));
        p.drawRoundedRect(QRectF(-18, -50, 36, 14), 6, 6);
        p.setBrush(QColor(0xB5, 0x4E, 0x35));
        p.drawRoundedRect(QRectF(-40, -40, 80, 86), 10, 10);
        p.setBrush(QColor(0x8C, 0x3D, 0x2B));
        p.drawRect(QRectF(-22, -40, 8, 86));
        p.drawRect(QRectF(14, -40, 8, 86));
    } else if (icon == QLatin1String("bag")) {
        p.setPen(QPen(QColor(0x7A, 0x4F, 0x2A), 6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-22, -48, 44, 44), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC9, 0x8B, 0x4B));
        QPainterPath bag;
        bag.moveTo(-40, -26);
        bag.lineTo(40, -26);
        bag.lineTo(34, 44);
        bag.lineTo(-34, 44);
        bag.closeSubpath();
        p.drawPath(bag);
    } else if (icon == QLatin1String("phone")) {
        p.setBrush(QColor(0x25, 0x28, 0x2E));
        p.drawRoundedRect(QRectF(-24, -46, 48, 92), 9, 9);
        p.setBrush(QColor(0x6F, 0xB7, 0xE8));
        p.drawRoundedRect(QRectF(-19, -38, 38, 72), 4, 4);
    } else if (icon == QLatin1String("bread")) {
        p.rotate(-18);
        p.setBrush(QColor(0xD8, 0x9A, 0x4E));
        p.drawRoundedRect(QRectF(-50, -13, 100, 26), 13, 13);
        p.setPen(QPen(QColor(0xF3, 0xD2, 0x9A), 3, Qt::SolidLine, Qt::RoundCap));
        for (int x = -30; x <= 30; x += 20) {
            p.drawLine(QPointF(x - 6, 6), QPointF(x + 6, -6));
        }
    } else if (icon == QLatin1String("cup")) {
        p.setBrush(QColor(0xE9, 0xE4, 0xDC));
        p.drawEllipse(QPointF(0, 36), 44, 9);
        p.setPen(QPen(Qt::white, 7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(30, 8), 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath cup;
        cup.moveTo(-30, -14);
        cup.lineTo(30, -14);
        cup.quadTo(28, 32, 0, 32);
        cup.quadTo(-28, 32, -30, -14);
        p.drawPath(cup);
        p.setBrush(QColor(0x6B, 0x3E, 0x22));
        p.drawEllipse(QPointF(0, -14), 30, 6);
        p.setPen(QPen(QColor(0xB0, 0xB4, 0xBA), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        for (int x : {-10, 6}) {
            QPainterPath steam;
            steam.moveTo(x, -24);
            steam.cubicTo(x - 8, -32, x + 8, -40, x, -50);
            p.drawPath(steam);
        }
    } else if (icon == QLatin1String("book")) {
        p.setBrush(QColor(0x2F, 0x6F, 0xB2));
        p.drawRoundedRect(QRectF(-34, -44, 68, 88), 4, 4);
        p.setBrush(QColor(0x23, 0x55, 0x8A));
        p.drawRect(QRectF(-34, -44, 10, 88));
        p.setBrush(QColor(0xF7, 0xF2, 0xE6));
        p.drawRect(QRectF(-14, -28, 38, 6));
        p.drawRect(QRectF(-14, -16, 28, 4));
    } else if (icon == QLatin1String("umbrella")) {
        p.setBrush(QColor(0x3E, 0x8E, 0x6B));
        QPainterPath canopy;
        canopy.moveTo(-48, 0);
        canopy.cubicTo(-48, -56, 48, -56, 48, 0);
        // Four quadratic scallops, each 24 units wide, run from x = 48 back to x = -48 and close
        // the canopy's lower edge.
        for (int i = 0; i < 4; ++i) {
            const qreal x0 = 48 - i * 24;
            canopy.quadTo(x0 - 12, -10, x0 - 24, 0);
        }
        p.drawPath(canopy);
        p.setPen(QPen(QColor(0x44, 0x3A, 0x33), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(0, -2), QPointF(0, 40));
        // The lower half of a small ellipse forms the hook at the foot of the handle.
        p.drawArc(QRectF(-12, 32, 12, 14), 180 * 16, 180 * 16);
    } else if (icon == QLatin1String("map")) {
        const QPolygonF panels[] = {
            QPolygonF({QPointF(-48, -34), QPointF(-16, -42), QPointF(-16, 38), QPointF(-48, 46)}),
            QPolygonF({QPointF(-16, -42), QPointF(16, -34), QPointF(16, 46), QPointF(-16, 38)}),
            QPolygonF({QPointF(16, -34), QPointF(48, -42), QPointF(48, 38), QPointF(16, 46)})};
        const QColor colours[] = {QColor(0xE8, 0xF1, 0xDA), QColor(0xD6, 0xE6, 0xC4),
                                  QColor(0xE8, 0xF1, 0xDA)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colours[i]);
            p.drawPolygon(panels[i]);
        }
        p.setPen(QPen(QColor(0xD0, 0x45, 0x3A), 3, Qt::DashLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath route;
        route.moveTo(-38, 30);
        route.cubicTo(-10, 10, 0, 20, 36, -24);
        p.drawPath(route);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x45, 0x3A));
        p.drawEllipse(QPointF(36, -24), 6, 6);
    } else if (icon == QLatin1String("computer")) {
        p.setBrush(QColor(0x39, 0x3E, 0x46));
        p.drawRoundedRect(QRectF(-50, -42, 100, 66), 5, 5);
        p.setBrush(QColor(0x9F, 0xD0, 0xF0));
        p.drawRect(QRectF(-44, -36, 88, 54));
        p.setBrush(QColor(0x39, 0x3E, 0x46));
        p.drawRect(QRectF(-6, 24, 12, 14));
        p.drawRoundedRect(QRectF(-26, 36, 52, 7), 3, 3);
    } else if (icon == QLatin1String("key")) {
        p.rotate(-30);
        p.setBrush(QColor(0xD9, 0xB2, 0x3C));
        p.drawEllipse(QPointF(-26, 0), 20, 20);
        p.drawRect(QRectF(-10, -5, 58, 10));
        p.drawRect(QRectF(34, 5, 8, 12));
        p.drawRect(QRectF(20, 5, 8, 9));
        p.setBrush(QColor(0xFF, 0xF6, 0xDD));
        p.drawEllipse(QPointF(-26, 0), 8, 8);
    } else if (icon == QLatin1String("bicycle")) {
        p.setPen(QPen(QColor(0x2B, 0x2B, 0x2B), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(-30, 18), 22, 22);
        p.drawEllipse(QPointF(30, 18), 22, 22);
        p.setPen(QPen(QColor(0xC8, 0x3A, 0x3A), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(-30, 18), QPointF(-6, -12), QPointF(20, -12), QPointF(30, 18)}));
        p.drawPolyline(QPolygonF({QPointF(-6, -12), QPointF(2, 18), QPointF(20, -12)}));
        p.drawLine(QPointF(2, 18), QPointF(-30, 18));
        p.drawLine(QPointF(-6, -12), QPointF(-10, -24));
        p.drawLine(QPointF(20, -12), QPointF(16, -28));
        p.drawLine(QPointF(10, -28), QPointF(24, -30));
    } else if (icon == QLatin1String("car")) {
        p.setBrush(QColor(0xC8, 0x3A, 0x3A));
        QPainterPath body;
        body.moveTo(-50, 14);
        body.lineTo(-50, -4);
        body.lineTo(-28, -8);
        body.lineTo(-16, -28);
        body.lineTo(22, -28);
        body.lineTo(36, -8);
        body.lineTo(50, -4);
        body.lineTo(50, 14);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(0xCF, 0xE8, 0xF7));
        p.drawPolygon(QPolygonF({QPointF(-12, -24), QPointF(2, -24), QPointF(2, -9), QPointF(-23, -9)}));
        p.drawPolygon(QPolygonF({QPointF(6, -24), QPointF(20, -24), QPointF(31, -9), QPointF(6, -9)}));
        p.setBrush(QColor(0x26, 0x26, 0x2A));
        p.drawEllipse(QPointF(-28, 16), 11, 11);
        p.drawEllipse(QPointF(28, 16), 11, 11);
    } else if (icon == QLatin1String("bus")) {
        p.setBrush(QColor(0x2C, 0x8C, 0x99));
        p.drawRoundedRect(QRectF(-50, -34, 100, 60), 8, 8);
        p.setBrush(QColor(0xCF, 0xE8, 0xF7));
        for (int i = 0; i < 4; ++i) {
            p.drawRoundedRect(QRectF(-44 + i * 23, -28, 19, 20), 3, 3);
        }
        p.setBrush(QColor(0x26, 0x26, 0x2A));
        p.drawEllipse(QPointF(-30, 27), 10, 10);
        p.drawEllipse(QPointF(30, 27), 10, 10);
    } else if (icon == QLatin1String("letter")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-44, -30, 88, 60));
        p.setPen(QPen(QColor(0xB8, 0xBE, 0xC6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-44, -30, 88, 60));
        p.drawPolyline(QPolygonF({QPointF(-44, -30), QPointF(0, 4), QPointF(44, -30)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x45, 0x3A));
        p.drawRect(QRectF(26, -24, 12, 14));
    } else if (icon == QLatin1String("parcel")) {
        p.setBrush(QColor(0xC9, 0x9A, 0x5B));
        p.drawRect(QRectF(-42, -34, 84, 70));
        p.setBrush(QColor(0xA8, 0x7B, 0x42));
        p.drawRect(QRectF(-6, -34, 12, 70));
    } else if (icon == QLatin1String("money")) {
        p.setBrush(QColor(0x6E, 0xA8, 0x7A));
        p.drawRoundedRect(QRectF(-48, -30, 84, 44), 4, 4);
        p.setBrush(QColor(0xA9, 0xD3, 0xAF));
        p.drawEllipse(QPointF(-6, -8), 12, 12);
        p.setBrush(QColor(0xE0, 0xB6, 0x3A));
        p.drawEllipse(QPointF(28, 26), 16, 16);
        p.setBrush(QColor(0xC7, 0x9B, 0x24));
        p.drawEllipse(QPointF(28, 26), 10, 10);
    } else if (icon == QLatin1String("flowers")) {
        p.setPen(QPen(QColor(0x3E, 0x8E, 0x4B), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 40), QPointF(-18, -12));
        p.drawLine(QPointF(0, 40), QPointF(0, -22));
        p.drawLine(QPointF(0, 40), QPointF(18, -12));
        p.setPen(Qt::NoPen);
        const QColor petals[] = {QColor(0xE0, 0x5A, 0x7A), QColor(0xF2, 0xB1, 0x34),
                                 QColor(0xC8, 0x4B, 0x9E)};
        const QPointF centres[] = {QPointF(-18, -14), QPointF(0, -26), QPointF(18, -14)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(petals[i]);
            for (int k = 0; k < 5; ++k) {
                const qreal a = k * 2 * M_PI / 5;
                p.drawEllipse(centres[i] + QPointF(std::cos(a) * 9, std::sin(a) * 9), 8, 8);
            }
            p.setBrush(QColor(0xFF, 0xE0, 0x82));
            p.drawEllipse(centres[i], 6, 6);
        }
        p.setBrush(QColor(0x9C, 0x6B, 0x3F));
        p.drawPolygon(QPolygonF({QPointF(-16, 22), QPointF(16, 22), QPointF(10, 46), QPointF(-10, 46)}));
    } else if (icon == QLatin1String("fruit")) {
        const QPointF apples[] = {QPointF(-20, 14), QPointF(20, 14), QPointF(0, -14)};
        for (const QPointF& c : apples) {
            p.setBrush(QColor(0xD2, 0x3B, 0x3B));
            p.drawEllipse(c, 20, 19);
            p.setBrush(QColor(0x4E, 0x9A, 0x4B));
            p.drawEllipse(c + QPointF(6, -20), 7, 4);
        }
    } else if (icon == QLatin1String("medicine")) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(-40, -28, 80, 56), 6, 6);
        p.setBrush(QColor(0x2F, 0x9E, 0x5F));
        p.drawRect(QRectF(-7, -20, 14, 40));
        p.drawRect(QRectF(-20, -7, 40, 14));
    } else if (icon == QLatin1String("cake")) {
        p.setBrush(QColor(0xF6, 0xD6, 0xE0));
        p.drawRoundedRect(QRectF(-44, -6, 88, 40), 6, 6);
        p.setBrush(QColor(0xEC, 0xB3, 0xC6));
        p.drawRoundedRect(QRectF(-32, -34, 64, 30), 6, 6);
        p.setBrush(QColor(0xD2, 0x3B, 0x3B));
        p.drawEllipse(QPointF(0, -40), 7, 7);
    } else if (icon == QLatin1String("bottle")) {
        p.setBrush(QColor(0x7F, 0xB8, 0xD8));
        QPainterPath bottle;
        bottle.addRoundedRect(QRectF(-18, -16, 36, 62), 8, 8);
        bottle.addRect(QRectF(-8, -42, 16, 28));
        // simplified merges the body and neck rectangles into a single outline.
        p.drawPath(bottle.simplified());
        p.setBrush(QColor(0x2F, 0x6F, 0xB2));
        p.drawRect(QRectF(-9, -48, 18, 8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-18, 6, 36, 16));
    } else if (icon == QLatin1String("newspaper")) {
        p.setBrush(QColor(0xF1, 0xEE, 0xE6));
        p.drawRect(QRectF(-44, -36, 88, 72));
        p.setBrush(QColor(0x44, 0x44, 0x44));
        p.drawRect(QRectF(-36, -28, 72, 10));
        p.setBrush(QColor(0xA8, 0xA8, 0xA8));
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(-36, -10 + i * 10, 32, 4));
            p.drawRect(QRectF(4, -10 + i * 10, 32, 4));
        }
    } else if (icon == QLatin1String("calendar")) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(-40, -36, 80, 76), 6, 6);
        p.setBrush(QColor(0xD0, 0x45, 0x3A));
        p.drawRoundedRect(QRectF(-40, -36, 80, 20), 6, 6);
        p.setBrush(QColor(0xC4, 0xCA, 0xD2));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                p.drawRect(QRectF(-32 + c * 17, -8 + r * 15, 11, 9));
            }
        }
    } else if (icon == QLatin1String("ball")) {
        p.setBrush(QColor(0xF2, 0xB1, 0x34));
        p.drawEllipse(QPointF(0, 0), 38, 38);
        p.setPen(QPen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-38, -14, 76, 28), 0, 180 * 16);
    } else if (icon == QLatin1String("pen")) {
        p.rotate(-40);
        p.setBrush(QColor(0x2F, 0x6F, 0xB2));
        p.drawRoundedRect(QRectF(-44, -6, 76, 12), 4, 4);
        p.setBrush(QColor(0xF0, 0xD2, 0xA0));
        p.drawPolygon(QPolygonF({QPointF(32, -6), QPointF(48, 0), QPointF(32, 6)}));
    }
    Q_UNUSED(outline);
    p.restore();
}

// ------------------------------------------------------------------ settings

struct Stage {
    bool counter = false;  // a counter stands between staff and customers
    // The y of the counter's top surface. Objects on the counter are drawn in boxes that end 2 px
    // above it, and the counter front hides staff below it.
    qreal counterTop = 0;
    qreal counterLeft = 0;
    qreal counterRight = 0;
    bool table = false;  // a table of the setting takes the objects
    // The y of the table surface, which plays the same role as counterTop for objects on the
    // table.
    qreal tableTop = 0;
    qreal tableLeft = 0;
    qreal tableRight = 0;
};

// Stations count as outdoors here: no side table is set up, and people with free hands take the
// loose objects.
bool isOutdoors(const QString& setting) {
    return setting == QLatin1String("street") || setting == QLatin1String("park") ||
           setting == QLatin1String("station");
}

void fillGradient(QPainter& p, const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(rect, g);
}

// Paints a frame 8 px wider than the pane on each side, then the pane gradient, then an 8 px cross
// through its centre.
void drawWindow(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF6, 0xF3, 0xEC));
    p.drawRoundedRect(r.adjusted(-8, -8, 8, 8), 4, 4);
    fillGradient(p, r, QColor(0xA9, 0xD8, 0xF5), QColor(0xDD, 0xF1, 0xFB));
    p.setBrush(QColor(0xF6, 0xF3, 0xEC));
    p.drawRect(QRectF(r.center().x() - 4, r.top(), 8, r.height()));
    p.drawRect(QRectF(r.left(), r.center().y() - 4, r.width(), 8));
}

void drawFloor(QPainter& p, const QColor& colour) {
    // The floor begins 40 px above kFloor, at y = 422, so feet placed at kFloor + 8 stand inside
    // it rather than on its edge.
    p.fillRect(QRectF(0, kFloor - 40, kWidth, kHeight - kFloor + 40), colour);
    p.fillRect(QRectF(0, kFloor - 40, kWidth, 4), colour.darker(112));
}

// Paints only the wall and the floor. The counter itself is drawn later by drawCounterFront, after
// the staff, so that it covers their lower bodies.
Stage drawCounterStage(QPainter& p, const QColor& wallTop, const QColor& wallBottom, const QColor& counter,
                       const QColor& floor) {
    fillGradient(p, QRectF(0, 0, kWidth, kFloor), wallTop, wallBottom);
    drawFloor(p, floor);
    Stage stage;
    stage.counter = true;
    // A counter from x = 330 to 780 with its top at y = 318.
    stage.counterTop = 318;
    stage.counterLeft = 330;
    stage.counterRight = 780;
    Q_UNUSED(counter);
    return stage;
}

// Draws a lighter lip 10 px wider than the counter on each side, the body down to 6 px above
// kFloor, and darker panels every 110 px starting 30 px in. For 330 to 780 the panels start at
// 360, 470, 580 and 690.
void drawCounterFront(QPainter& p, const Stage& stage, const QColor& counter) {
    p.setPen(Qt::NoPen);
    p.setBrush(counter.lighter(115));
    p.drawRect(QRectF(stage.counterLeft - 10, stage.counterTop - 12,
                      stage.counterRight - stage.counterLeft + 20, 14));
    p.setBrush(counter);
    p.drawRect(QRectF(stage.counterLeft, stage.counterTop, stage.counterRight - stage.counterLeft,
                      kFloor - stage.counterTop - 6));
    p.setBrush(counter.darker(110));
    for (qreal x = stage.counterLeft + 30; x < stage.counterRight - 30; x += 110) {
        p.drawRoundedRect(QRectF(x, stage.counterTop + 24, 80, kFloor - stage.counterTop - 60), 4, 4);
    }
}

// Paints the background for a setting name and returns where a counter or table stands. "station"
// with staff, bakery, shop, office and clinic give a counter; cafe and kitchen give a table; every
// other name, including "room", gives neither. Names outside the listed ones get the plain room.
Stage drawSetting(QPainter& p, const QString& setting, bool hasStaff) {
    p.setPen(Qt::NoPen);
    if (setting == QLatin1String("station")) {
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xD5, 0xE4, 0xEE), QColor(0xEE, 0xF3, 0xF6));
        // Glass roof girders.
        p.setPen(QPen(QColor(0xA8, 0xB6, 0xC2), 6));
        // The girders start left of the canvas and run past its right edge so the diagonals cover
        // the whole width.
        for (int x = -40; x < kWidth + 60; x += 120) {
            p.drawLine(QPointF(x, 0), QPointF(x + 60, 120));
        }
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(0, 110, kWidth, 12), QColor(0x8E, 0x9C, 0xA8));
        // A train along the platform.
        p.setBrush(QColor(0x2C, 0x5E, 0x9E));
        p.drawRoundedRect(QRectF(-20, 190, 520, 160), 18, 18);
        p.setBrush(QColor(0xE8, 0xEC, 0xF0));
        p.drawRect(QRectF(-20, 300, 520, 14));
        p.setBrush(QColor(0xCF, 0xE8, 0xF7));
        for (int x = 10; x < 480; x += 78) {
            p.drawRoundedRect(QRectF(x, 214, 56, 56), 6, 6);
        }
        // Departure board and clock.
        p.setBrush(QColor(0x1E, 0x2A, 0x38));
        p.drawRoundedRect(QRectF(560, 150, 200, 110), 8, 8);
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(578, 170 + i * 22, 90 - (i % 2) * 30, 9));
            p.drawRect(QRectF(700, 170 + i * 22, 40, 9));
        }
        // This wall clock is why renderScene leaves out a loose "clock" object at a station.
        drawIcon(p, QStringLiteral("clock"), QRectF(620, 40, 80, 80));
        drawFloor(p, QColor(0xB9, 0xB4, 0xAA));
        p.fillRect(QRectF(0, kFloor - 40, kWidth, 10), QColor(0xF2, 0xC1, 0x4E));
        // The ticket counter starts at x = 400, further right than the shop counter, so it sits
        // clear of the train drawn behind it.
        if (hasStaff) {
            // A ticket office: staff serve from behind its counter.
            Stage stage;
            stage.counter = true;
            stage.counterTop = 318;
            stage.counterLeft = 400;
            stage.counterRight = 780;
            return stage;
        }
        return {};
    }
    if (setting == QLatin1String("bakery") || setting == QLatin1String("shop")) {
        const bool bakery = setting == QLatin1String("bakery");
        Stage stage = drawCounterStage(p, bakery ? QColor(0xF6, 0xE3, 0xC8) : QColor(0xE3, 0xEE, 0xE4),
                                       bakery ? QColor(0xFB, 0xF1, 0xE2) : QColor(0xF3, 0xF8, 0xF3),
                                       QColor(0x9C, 0x6B, 0x3F), QColor(0xC9, 0xB8, 0x9E));
        // Shelves with goods behind the counter.
        for (int row = 0; row < 3; ++row) {
            // Three shelf rows 72 px apart with six 60 by 52 slots each. Indexing goods by (i +
            // row) % 3 shifts the pattern one slot per row, so the same goods never stack in a
            // column.
            const qreal y = 70 + row * 72;
            p.setBrush(QColor(0x8A, 0x5E, 0x38));
            p.drawRect(QRectF(340, y + 52, 440, 8));
            for (int i = 0; i < 6; ++i) {
                const QRectF slot(350 + i * 72, y, 60, 52);
                if (bakery) {
                    drawIcon(p, (i + row) % 3 == 0 ? QStringLiteral("cake") : QStringLiteral("bread"), slot);
                } else {
                    drawIcon(p,
                             (i + row) % 3 == 0   ? QStringLiteral("bottle")
                             : (i + row) % 3 == 1 ? QStringLiteral("fruit")
                                                  : QStringLiteral("parcel"),
                             slot);
                }
            }
        }
        drawWindow(p, QRectF(40, 60, 220, 170));
        return stage;
    }
    if (setting == QLatin1String("cafe")) {
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xE9, 0xD8, 0xC4), QColor(0xF5, 0xEB, 0xDF));
        drawWindow(p, QRectF(60, 60, 260, 190));
        // A chalkboard menu and hanging lamps.
        p.setBrush(QColor(0x2F, 0x3A, 0x35));
        p.drawRoundedRect(QRectF(470, 70, 250, 150), 6, 6);
        p.setBrush(QColor(0xE6, 0xE6, 0xE0));
        for (int i = 0; i < 5; ++i) {
            p.drawRect(QRectF(494, 96 + i * 24, 120 - (i % 2) * 40, 6));
            p.drawRect(QRectF(660, 96 + i * 24, 36, 6));
        }
        for (qreal x : {380.0, 760.0}) {
            p.setPen(QPen(QColor(0x55, 0x4A, 0x40), 2));
            p.drawLine(QPointF(x, 0), QPointF(x, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE0, 0x9A, 0x2F));
            // The upper half of each ellipse forms a dome-shaped shade below its cord.
            p.drawChord(QRectF(x - 26, 30, 52, 40), 0, 180 * 16);
        }
        drawFloor(p, QColor(0xB8, 0x8F, 0x66));
        // A round table that holds whatever the scene puts down.
        p.setBrush(QColor(0x6B, 0x4A, 0x2F));
        p.drawRect(QRectF(628, 350, 10, 110));
        p.drawEllipse(QPointF(633, 458), 36, 6);
        p.setBrush(QColor(0x8A, 0x62, 0x3E));
        p.drawEllipse(QPointF(633, 348), 92, 14);
        Stage stage;
        stage.table = true;
        // The table top is the ellipse centred at y = 348, so objects placed with this top rest on
        // its surface.
        stage.tableTop = 348;
        stage.tableLeft = 560;
        stage.tableRight = 710;
        return stage;
    }
    if (setting == QLatin1String("office") || setting == QLatin1String("clinic")) {
        const bool clinic = setting == QLatin1String("clinic");
        Stage stage = drawCounterStage(p, clinic ? QColor(0xDD, 0xF0, 0xEC) : QColor(0xE2, 0xE6, 0xF0),
                                       clinic ? QColor(0xF2, 0xFA, 0xF8) : QColor(0xF3, 0xF5, 0xF9),
                                       QColor(0x6D, 0x7F, 0x96), QColor(0xC3, 0xC7, 0xCE));
        if (clinic) {
            p.setBrush(QColor(0x2F, 0x9E, 0x5F));
            p.drawRect(QRectF(590, 70, 30, 90));
            p.drawRect(QRectF(560, 100, 90, 30));
        } else {
            // This wall clock is why renderScene leaves out a loose "clock" object in an office.
            drawIcon(p, QStringLiteral("clock"), QRectF(560, 60, 80, 80));
            p.setBrush(QColor(0xC8, 0xD3, 0xE4));
            p.drawRoundedRect(QRectF(360, 70, 150, 100), 6, 6);
            p.setBrush(QColor(0x9F, 0xB1, 0xCC));
            p.drawRect(QRectF(380, 90, 110, 10));
            p.drawRect(QRectF(380, 112, 80, 10));
            p.drawRect(QRectF(380, 134, 95, 10));
        }
        drawWindow(p, QRectF(50, 70, 200, 170));
        return stage;
    }
    if (setting == QLatin1String("classroom")) {
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xF1, 0xEA, 0xD6), QColor(0xF8, 0xF4, 0xE8));
        p.setBrush(QColor(0x8A, 0x6A, 0x48));
        p.drawRoundedRect(QRectF(272, 52, 456, 226), 6, 6);
        p.setBrush(QColor(0x2F, 0x4F, 0x43));
        p.drawRect(QRectF(282, 62, 436, 206));
        p.setPen(QPen(QColor(0xE8, 0xEC, 0xE6), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(310, 100), QPointF(450, 100));
        p.drawLine(QPointF(310, 140), QPointF(520, 140));
        p.drawLine(QPointF(310, 180), QPointF(420, 180));
        p.setPen(Qt::NoPen);
        drawWindow(p, QRectF(40, 70, 170, 160));
        drawFloor(p, QColor(0xC7, 0xA9, 0x7F));
        return {};
    }
    if (setting == QLatin1String("street") || setting == QLatin1String("park")) {
        const bool park = setting == QLatin1String("park");
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0x8F, 0xC8, 0xEE), QColor(0xDB, 0xEF, 0xFA));
        p.setBrush(Qt::white);
        for (const QPointF& c : {QPointF(140, 70), QPointF(560, 50)}) {
            p.drawEllipse(c, 46, 20);
            p.drawEllipse(c + QPointF(34, -10), 34, 22);
            p.drawEllipse(c + QPointF(-30, 4), 30, 16);
        }
        if (park) {
            p.setBrush(QColor(0x8F, 0xC9, 0x7A));
            // Two large overlapping ellipses that reach past the canvas form the grass hills
            // behind the trees.
            p.drawEllipse(QRectF(-200, 300, 700, 260));
            p.drawEllipse(QRectF(300, 320, 800, 240));
            for (qreal x : {90.0, 650.0, 730.0}) {
                p.setBrush(QColor(0x7A, 0x55, 0x35));
                p.drawRect(QRectF(x - 9, 250, 18, 140));
                p.setBrush(QColor(0x4E, 0x9A, 0x4B));
                p.drawEllipse(QPointF(x, 230), 62, 70);
            }
            drawFloor(p, QColor(0x9F, 0xD3, 0x86));
        } else {
            const QColor fronts[] = {QColor(0xE8, 0xD5, 0xB7), QColor(0xD9, 0xC2, 0xA6),
                                     QColor(0xEC, 0xE2, 0xCF), QColor(0xD4, 0xCB, 0xBE)};
            for (int i = 0; i < 4; ++i) {
                // Four buildings 205 px apart starting at x = -10, every other one 30 px lower;
                // the last one ends at x = 805, just past the canvas.
                const QRectF building(i * 205 - 10, 90 + (i % 2) * 30, 200, 330);
                p.setBrush(fronts[i]);
                p.drawRect(building);
                p.setBrush(QColor(0x7F, 0x8C, 0x99));
                p.drawRect(QRectF(building.left() - 4, building.top() - 12, building.width() + 8, 14));
                p.setBrush(QColor(0x9D, 0xC6, 0xE0));
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) {
                        p.drawRect(
                            QRectF(building.left() + 26 + c * 56, building.top() + 28 + r * 80, 34, 50));
                    }
                }
            }
            // Bus stop sign.
            p.setBrush(QColor(0x55, 0x5F, 0x6A));
            p.drawRect(QRectF(706, 250, 8, 180));
            p.setBrush(QColor(0x2C, 0x8C, 0x99));
            p.drawEllipse(QPointF(710, 246), 28, 28);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(694, 236, 32, 20), 4, 4);
            drawFloor(p, QColor(0xB7, 0xB3, 0xAC));
            // A road strip from y = 472, just below the floor line and the people's feet.
            p.fillRect(QRectF(0, kFloor + 10, kWidth, 40), QColor(0x6F, 0x72, 0x76));
        }
        return {};
    }
    if (setting == QLatin1String("kitchen")) {
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xF4, 0xF1, 0xEA), QColor(0xFA, 0xF8, 0xF3));
        drawWindow(p, QRectF(70, 70, 190, 150));
        // Wall cupboards, a tiled splashback, the worktop and its cupboards.
        p.setBrush(QColor(0x9F, 0xC2, 0xB4));
        for (int i = 0; i < 3; ++i) {
            p.drawRoundedRect(QRectF(440 + i * 112, 50, 100, 120), 4, 4);
        }
        p.setBrush(QColor(0xE6, 0xEC, 0xEE));
        p.drawRect(QRectF(430, 190, 360, 130));
        p.setPen(QPen(QColor(0xD2, 0xDA, 0xDD), 1));
        for (int x = 430; x <= 790; x += 30) {
            p.drawLine(QPointF(x, 190), QPointF(x, 320));
        }
        for (int y = 190; y <= 320; y += 30) {
            p.drawLine(QPointF(430, y), QPointF(790, y));
        }
        p.setPen(Qt::NoPen);
        drawFloor(p, QColor(0xC9, 0xB9, 0x9F));
        p.setBrush(QColor(0xD9, 0xD4, 0xCC));
        p.drawRect(QRectF(420, 318, 380, 14));
        p.setBrush(QColor(0x9F, 0xC2, 0xB4));
        p.drawRect(QRectF(430, 332, 370, kFloor - 332 - 4));
        p.setBrush(QColor(0x8A, 0xAE, 0xA0));
        for (int i = 0; i < 3; ++i) {
            p.drawRoundedRect(QRectF(446 + i * 116, 348, 100, 92), 4, 4);
        }
        Stage stage;
        stage.table = true;
        // The table line is at the worktop (y 318 to 332), so objects in the kitchen stand on the
        // counter.
        stage.tableTop = 320;
        stage.tableLeft = 470;
        stage.tableRight = 760;
        return stage;
    }
    if (setting == QLatin1String("home")) {
        fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xF3, 0xE6, 0xD3), QColor(0xFA, 0xF3, 0xE9));
        drawWindow(p, QRectF(500, 60, 220, 170));
        // A lamp and a sofa.
        p.setBrush(QColor(0x6B, 0x4A, 0x2F));
        p.drawRect(QRectF(96, 200, 6, 220));
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
        p.drawPolygon(QPolygonF({QPointF(70, 200), QPointF(128, 200), QPointF(114, 150), QPointF(84, 150)}));
        drawFloor(p, QColor(0xC2, 0x9A, 0x6C));
        p.setBrush(QColor(0x5B, 0x7F, 0xA6));
        p.drawRoundedRect(QRectF(470, 330, 300, 100), 18, 18);
        p.setBrush(QColor(0x4A, 0x6D, 0x92));
        p.drawRoundedRect(QRectF(470, 290, 300, 70), 18, 18);
        return {};
    }
    // Any other place: a plain, calm room.
    fillGradient(p, QRectF(0, 0, kWidth, kFloor), QColor(0xE6, 0xEA, 0xF0), QColor(0xF4, 0xF6, 0xF9));
    drawWindow(p, QRectF(540, 70, 200, 160));
    drawFloor(p, QColor(0xC6, 0xC2, 0xBA));
    return {};
}

}  // namespace

// The setting is searched first in the text of the setting-like field, then in the whole scene's
// text, and falls back to "room". Without a setting field, an object "billet de train" still gives
// "station", because "train" is in kSettings.
SceneDescription parseScene(const Json& scene) {
    SceneDescription parsed;
    QStringList allTexts;
    collectTexts(scene, allTexts);
    const QString all = allTexts.join(QLatin1Char(' '));

    QStringList settingTexts;
    // A scene that is not an object, such as a plain string, is searched only as whole text and
    // gets the default single person.
    if (scene.is_object()) {
        collectTexts(json::findFirst(scene, {"setting", "place", "location", "lieu", "décor"}) != nullptr
                         ? *json::findFirst(scene, {"setting", "place", "location", "lieu", "décor"})
                         : Json(),
                     settingTexts);
    }
    parsed.setting = settingFor(settingTexts.join(QLatin1Char(' ')));
    if (parsed.setting.isEmpty()) {
        parsed.setting = settingFor(all);
    }
    if (parsed.setting.isEmpty()) {
        parsed.setting = QStringLiteral("room");
    }

    QStringList peopleTexts;
    QStringList objectTexts;
    if (scene.is_object()) {
        if (const Json* people = json::findFirst(scene, {"people", "persons", "characters", "personnes"})) {
            // An array gives one description per element, with all of an element's strings joined.
            // Any other value is flattened into one description per string it contains.
            if (people->is_array()) {
                for (const auto& person : *people) {
                    QStringList t;
                    collectTexts(person, t);
                    peopleTexts << t.join(QLatin1Char(' '));
                }
            } else {
                collectTexts(*people, peopleTexts);
            }
        }
        if (const Json* objects = json::findFirst(scene, {"objects", "items", "props", "objets"})) {
            collectTexts(*objects, objectTexts);
        }
    }
    if (peopleTexts.isEmpty()) {
        // The default person's words match none of the lists, so it is drawn as a neutral adult
        // customer.
        peopleTexts << QStringLiteral("une personne");
    }
    // Only the first four people are kept.
    for (int i = 0; i < peopleTexts.size() && i < 4; ++i) {
        SceneDescription::Person person;
        person.description = peopleTexts[i];
        const QStringList ws = words(peopleTexts[i]);
        // The three flags are independent: "la serveuse" is both female and staff.
        person.female = std::any_of(std::begin(kFemaleWords), std::end(kFemaleWords),
                                    [&](const char* w) { return matchesWord(ws, w); });
        person.child = std::any_of(std::begin(kChildWords), std::end(kChildWords),
                                   [&](const char* w) { return matchesWord(ws, w); });
        person.staff = std::any_of(std::begin(kStaffWords), std::end(kStaffWords),
                                   [&](const char* w) { return matchesWord(ws, w); });
        // A person holds the first object their own text names: "une femme avec un parapluie"
        // holds the umbrella.
        person.held = iconFor(peopleTexts[i]);
        parsed.people.push_back(person);
    }
    for (const QString& text : objectTexts) {
        const QString name = iconFor(text);
        const bool held = std::any_of(parsed.people.begin(), parsed.people.end(),
                                      [&](const SceneDescription::Person& p) { return p.held == name; });
        // Texts that name no icon, icons someone already holds, and repeats are dropped, so
        // objects "un billet" and "un ticket" give one ticket.
        if (!name.isEmpty() && !held && !parsed.objects.contains(name)) {
            parsed.objects << name;
        }
    }
    return parsed;
}

// Returns a new 800 by 500 RGB32 image. The steps below run in drawing order, and each later step
// paints over earlier ones.
QImage renderScene(const SceneDescription& scene) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Staff decide whether a station gets its ticket counter.
    const bool hasStaff = std::any_of(scene.people.begin(), scene.people.end(),
                                      [](const SceneDescription::Person& person) { return person.staff; });
    const Stage stage = drawSetting(p, scene.setting, hasStaff);

    // Objects nobody holds: vehicles and luggage stand on the floor; small
    // things go on the counter or the setting's table, else into the hands
    // of someone whose hands are free, else (indoors) onto a low side table.
    QStringList onTop;
    QStringList onFloor;
    for (const QString& icon : scene.objects) {
        // Stations and offices already have a clock on the wall.
        const bool onTheWall = icon == QLatin1String("clock") && (scene.setting == QLatin1String("station") ||
                                                                  scene.setting == QLatin1String("office"));
        if (!onTheWall) {
            (standsOnFloor(icon) ? onFloor : onTop) << icon;
        }
    }
    // Works on a copy so that handing objects to people does not change the caller's scene.
    std::vector<SceneDescription::Person> people = scene.people;
    // Only outdoor scenes without a counter or table hand small loose objects, in order, to
    // non-staff people whose hands are empty. Indoors these objects stay for the side table.
    if (!stage.counter && !stage.table) {
        for (SceneDescription::Person& person : people) {
            if (person.held.isEmpty() && !person.staff && !onTop.isEmpty() && isOutdoors(scene.setting)) {
                person.held = onTop.takeFirst();
            }
        }
    }

    // Staff stand behind the counter, everyone else in front of it.
    std::vector<int> staff;
    std::vector<int> others;
    // Without a counter, staff join the others and stand on the floor.
    for (int i = 0; i < int(people.size()); ++i) {
        (stage.counter && people[i].staff ? staff : others).push_back(i);
    }
    // Adults are 265 px tall and children 175 px; staff behind a counter are drawn at 95 percent.
    auto heightOf = [](const SceneDescription::Person& person) { return person.child ? 175.0 : 265.0; };
    // Floor-standing items are drawn beside the right foot, 80 px for a suitcase and 130 px
    // otherwise, ending 2 px above the feet. Other items go into a 60 px box placed around the
    // right hand at (35, -128) in figure units; for an adult the hand is about 36 px right of and
    // 130 px above the feet.
    auto drawHeld = [&](const SceneDescription::Person& person, QPointF feet, qreal height) {
        if (person.held.isEmpty()) {
            return;
        }
        const qreal s = height / 260.0;
        if (standsOnFloor(person.held)) {
            const qreal size = person.held == QLatin1String("suitcase") ? 80 : 130;
            drawIcon(p, person.held, QRectF(feet.x() + 44 * s, feet.y() - size - 2, size, size));
        } else {
            // In the right hand, at the end of the arm.
            const QPointF hand = feet + QPointF(35 * s, -128 * s);
            drawIcon(p, person.held, QRectF(hand.x() - 6, hand.y() - 46, 60, 60));
        }
    };
    for (std::size_t k = 0; k < staff.size(); ++k) {
        const auto& person = people[staff[k]];
        // Staff feet are at counterTop + 110, and staff stand 150 px apart starting 140 px right
        // of the counter's left edge. A shop counter at 330 gives x = 470, then 620.
        const QPointF feet(stage.counterLeft + 140 + k * 150, stage.counterTop + 110);
        drawPerson(p, person, lookFor(person, staff[k]), feet, heightOf(person) * 0.95, scene.setting);
    }
    if (stage.counter) {
        drawCounterFront(p, stage,
                         scene.setting == QLatin1String("bakery") || scene.setting == QLatin1String("shop")
                             ? QColor(0x9C, 0x6B, 0x3F)
                             : QColor(0x6D, 0x7F, 0x96));
        // Items staff hold are not drawn in their hands; they are put first on the counter
        // instead.
        for (std::size_t k = 0; k < staff.size(); ++k) {
            if (!people[staff[k]].held.isEmpty()) {
                onTop.prepend(people[staff[k]].held);
            }
        }
    }
    if (!onTop.isEmpty()) {
        if (stage.counter || stage.table) {
            const qreal top = stage.counter ? stage.counterTop : stage.tableTop;
            const qreal left = stage.counter ? stage.counterLeft + 20 : stage.tableLeft;
            const qreal right = stage.counter ? stage.counterRight - 20 : stage.tableRight;
            // The step is at most 74 and shrinks so that every object fits between the ends. A
            // counter spanning 350 to 760 with eight objects gives a step of 51.25, and the 62 px
            // boxes then overlap.
            const qreal step = std::min<qreal>(74, (right - left) / std::max<qsizetype>(1, onTop.size()));
            for (int i = 0; i < onTop.size(); ++i) {
                drawIcon(p, onTop[i], QRectF(left + i * step, top - 64, 62, 62));
            }
        } else if (!isOutdoors(scene.setting)) {
            // The side table grows by 74 px per object, to at least 120 px, and ends 40 px from
            // the right edge. Two objects give a width of 168 and a left edge at 592.
            const qreal standWidth = std::max<qreal>(120, onTop.size() * 74 + 20);
            const qreal left = kWidth - standWidth - 40;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x8A, 0x62, 0x3E));
            p.drawRect(QRectF(left, 356, standWidth, 14));
            p.setBrush(QColor(0x6B, 0x4A, 0x2F));
            p.drawRect(QRectF(left + 12, 370, 10, kFloor - 370));
            p.drawRect(QRectF(left + standWidth - 22, 370, 10, kFloor - 370));
            for (int i = 0; i < onTop.size(); ++i) {
                drawIcon(p, onTop[i], QRectF(left + 14 + i * 74, 290, 66, 66));
            }
        }
    }
    // When there is a side table, the people's span shrinks so that they do not stand in front of
    // it.
    const bool sideTable = !onTop.isEmpty() && !stage.counter && !stage.table && !isOutdoors(scene.setting);
    // People span 90 to counterLeft - 70 at a counter (260 in a shop), 130 to tableLeft - 90 at a
    // table (470 in a cafe), and otherwise 130 to 630, or to 470 with a side table.
    const qreal peopleRight = stage.counter ? stage.counterLeft - 70
                              : stage.table ? stage.tableLeft - 90
                                            : kWidth - (sideTable ? 330 : 170);
    const qreal peopleLeft = stage.counter ? 90 : 130;
    for (std::size_t k = 0; k < others.size(); ++k) {
        const auto& person = people[others[k]];
        // A single person is centred, or stands at x = 220 in front of a counter. Several are
        // spread evenly, including both ends: three people over 130 to 630 stand at 130, 380 and
        // 630.
        const qreal x = others.size() == 1 ? (stage.counter ? 220 : (peopleLeft + peopleRight) / 2)
                                           : peopleLeft + k * (peopleRight - peopleLeft) /
                                                              std::max<qreal>(1, others.size() - 1);
        const QPointF feet(x, kFloor + 8);
        drawPerson(p, person, lookFor(person, others[k]), feet, heightOf(person), scene.setting);
        drawHeld(person, feet, heightOf(person));
    }
    // Floor objects are drawn last, from the right edge leftwards. Vehicles take 150 px boxes and
    // suitcases 90 px, and each is offset by its own size plus 10, so a first vehicle sits at x =
    // 610 and a first suitcase at 670.
    for (int i = 0; i < onFloor.size(); ++i) {
        const bool vehicle = onFloor[i] != QLatin1String("suitcase");
        const qreal size = vehicle ? 150 : 90;
        const qreal x = kWidth - 40 - size - i * (size + 10);
        drawIcon(p, onFloor[i], QRectF(x, kFloor + 4 - size, size, size));
    }
    return image;
}

}  // namespace vantor::content
