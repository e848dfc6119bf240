#pragma once
// TXmlHelperFunctions: the common base of the classes that read and write
// service records (the record exchange and the community tree handler). It
// holds nothing; the record helpers themselves are free functions
// (XmlValues.h, RecordFile.h).
namespace Vaskel::Community {

class TXmlHelperFunctions {};

} // namespace Vaskel::Community
