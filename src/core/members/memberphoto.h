#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

// A member's photo is a JPEG file in the folder pic under the data folder,
// named after the card number; no column refers to it, the name is the link.
namespace zv::members
{

// dataFolder/pic
QString MemberPhotoFolder(const QString &dataFolder);
// The file name of a card's photo: the trimmed card number and ".jpg". A card
// number is free text, so the characters that would lead the name out of the
// folder or cannot stand in a file name ("/", "\", control characters) and the
// escape character "%" itself are written as %XX; ordinary numbers are unchanged.
QString MemberPhotoFileName(const QString &hykh);
// dataFolder/pic/{card}.jpg
QString MemberPhotoPath(const QString &dataFolder, const QString &hykh);
// dataFolder/pic/pztemp.bmp: the frame the camera window hands to the editor.
QString CameraFramePath(const QString &dataFolder);

// What the editor's hidden marker says about the picture it shows: '' for the
// stored photo or a chosen JPEG file, these two for bitmaps to be converted.
inline const QString MarkerChosenBitmap = QStringLiteral("select.bmp");
inline const QString MarkerCameraFrame = QStringLiteral("pz.bmp");

// A picture read from a file: the image to show and the JPEG bytes a save
// writes. A JPEG file keeps its own bytes, so a photo that is only shown and
// saved again is never re-encoded; any other picture is encoded once.
struct PhotoPicture {
    QImage image;
    QByteArray jpeg;
};

// Reads a picture file of any format Qt reads. Throws UserError with the text
// to show when the file cannot be read or holds no picture.
PhotoPicture ReadPhotoFile(const QString &path);
// JPEG bytes of an image (quality 90).
QByteArray EncodeJpeg(const QImage &image);

// What a save does with the photo file.
struct PhotoPlan {
    enum class Source {
        None,        // the editor shows no picture
        Jpeg,        // write jpeg as it is
        BitmapFile,  // convert the bitmap file at bitmapPath
        CameraFrame, // convert dataFolder/pic/pztemp.bmp, then remove it
    };
    Source source = Source::None;
    QByteArray jpeg;
    QString bitmapPath;
};

// The plan for the editor's state: whether it shows a picture, its marker,
// the JPEG bytes of a picture that needs no conversion and the bitmap chosen
// last. A marker whose last three letters are not "bmp" (letter case and
// blanks aside) writes the picture shown; "select.bmp" converts the chosen
// bitmap; any other bitmap marker converts the camera frame.
PhotoPlan PhotoPlanFor(bool hasPicture, const QString &marker, const QByteArray &pictureJpeg,
                       const QString &chosenBitmap);

// The photo side of one member save. prepare() runs before the save's
// transaction and does everything that can fail (the folder, reading and
// converting a bitmap, writing the bytes to a temporary file beside the
// photo); nothing visible changes yet. finish() runs after the commit: the
// temporary file replaces the photo in one rename, a deletion happens, the
// used camera frame is removed. Destroyed without finish() (a refused or
// failed save), it removes its temporary file and leaves every file as it was.
class PhotoChange
{
public:
    // removeWhenNone: a save without a picture deletes the member's photo
    // (editing), instead of leaving any file alone (adding). Throws UserError
    // with the text to show.
    static std::unique_ptr<PhotoChange> prepare(const QString &dataFolder, const QString &hykh, const PhotoPlan &plan,
                                                bool removeWhenNone);
    ~PhotoChange();
    PhotoChange(const PhotoChange &) = delete;
    PhotoChange &operator=(const PhotoChange &) = delete;

    // Makes the change final; the text of what failed, empty on success.
    QString finish();

private:
    PhotoChange();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zv::members
