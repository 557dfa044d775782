// TDataSet, the abstract data set that hosts hand to the plug-in, and TField, a column read in the kind asked for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TDateTime.h"
#include "platform/TObject.h"
#include "platform/Variant.h"

class TDataSet;

// A column of a data set, found once by name or position and read at the data set's current row.
// Null reads as 0 or the empty text. A value that cannot be read as the kind asked for raises Exception naming the
// column and the value. A TField is a small value; it stays valid as long as its data set lives.
class NHOST_API TField {
public:
    TField(const TDataSet& DataSet, int Indice);

    const std::string& FieldName() const;
    int Index() const { return FIndice; }
    Variant Value() const;  // null when the data set has no current row

    std::int32_t AsInteger() const;  // integers and whole doubles within 32 bits, texts holding such a number
    double AsFloat() const;
    TDateTime AsDateTime() const;  // numbers as they are, texts as ISO dates
    std::string AsString() const;  // numbers as IntToStr / FloatToStr

private:
    const TDataSet* FDataSet;
    int FIndice;
};

// Rows with a cursor. First on an empty data set sets Eof; Next on the last row sets Eof and stays on that row;
// Prior on the first row stays there. RecNo is the 1-based position of the current row (0 when empty).
class NHOST_API TDataSet : public TObject {
public:
    ~TDataSet() override;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;
    virtual int RecNo() const = 0;
    // Whether the data set has no rows; a data set that can tell without counting them answers it cheaper.
    virtual bool IsEmpty() const { return RecordCount() == 0; }

    virtual int FieldCount() const = 0;
    virtual const std::string& NomeCampo(int Indice) const = 0;
    // The position of the column of that name, or -1 when there is none.
    virtual int IndiceCampo(const std::string& Nome) const = 0;
    // The value of a column at the current row; null when there is no current row.
    virtual Variant ValorCampo(int Indice) const = 0;
    // The same value lent in place, or nullptr when the data set does not lend its values (then TField reads
    // through ValorCampo). A lent value stays valid until the cursor moves or the data set changes. Raises as
    // ValorCampo does for a position outside the columns.
    virtual const Variant* ValorCampoEmprestado(int Indice) const;

    // Raises Exception naming the column when there is none of that name.
    TField FieldByName(const std::string& Nome) const;
    // Raises Exception when the position is outside 0 .. FieldCount() - 1.
    TField Fields(int Indice) const;

    // Whether a column stands at that position: 0 .. FieldCount() - 1.
    bool TemCampo(int Indice) const { return Indice >= 0 && Indice < FieldCount(); }
    // Raises Exception naming the position and the number of columns when no column stands there. For the data
    // sets' own operations that take a position.
    void ExigirCampo(int Indice) const;
};
