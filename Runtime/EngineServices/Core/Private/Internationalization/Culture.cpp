/*
 * Builds the culture object from a row of the built-in table and works out which culture names a
 * translation lookup should try for it. The constructor copies the names and separators, then
 * splits the culture's name into language, script and region. From those parts it makes a list
 * that runs from the most specific name to the bare language.
 */
#include "Internationalization/Culture.h"

#include <string_view>
#include <utility>

#include "Internationalization/CultureData.h"
#include "Strings/Char.h"

namespace
{
	// True for an empty subtag as well, so callers test the length first.
	bool IsAsciiLetters(std::u16string_view Subtag)
	{
		for (char16_t Character : Subtag)
		{
			if (!FChar::IsAlpha(Character))
			{
				return false;
			}
		}
		return true;
	}

	bool IsAsciiDigits(std::u16string_view Subtag)
	{
		for (char16_t Character : Subtag)
		{
			if (Character < u'0' || Character > u'9')
			{
				return false;
			}
		}
		return true;
	}

	// Joins the non-empty parts with '-' and skips a name already listed, so a plain "en" yields
	// one entry although several calls below produce it.
	void AddUniqueName(TArray<FString>& Names, std::u16string_view Language, std::u16string_view Script, std::u16string_view Region)
	{
		FString Name(Language);
		for (std::u16string_view Subtag : {Script, Region})
		{
			if (!Subtag.empty())
			{
				Name.AppendChar(u'-');
				Name.Append(Subtag.data(), static_cast<int32>(Subtag.size()));
			}
		}
		if (!Names.Contains(Name))
		{
			Names.Add(std::move(Name));
		}
	}

	// A name is language[-Script][-REGION][-variant...]: the script is the second subtag when it has
	// four letters; the region the next subtag of two letters or three digits; the rest are variants.
	TArray<FString> MakePrioritizedParentCultureNames(std::u16string_view CultureName)
	{
		TArray<FString> Names;
		if (CultureName.empty())
		{
			return Names;
		}
		Names.Add(FString(CultureName));

		const size_t LanguageEnd = CultureName.find(u'-');
		const std::u16string_view Language = CultureName.substr(0, LanguageEnd);
		std::u16string_view Rest = LanguageEnd == std::u16string_view::npos ? std::u16string_view() : CultureName.substr(LanguageEnd + 1);
		auto TakeSubtag = [&Rest]()
		{
			const size_t End = Rest.find(u'-');
			const std::u16string_view Subtag = Rest.substr(0, End);
			Rest = End == std::u16string_view::npos ? std::u16string_view() : Rest.substr(End + 1);
			return Subtag;
		};
		auto PeekSubtag = [&Rest]() { return Rest.substr(0, Rest.find(u'-')); };

		std::u16string_view Script;
		// Rest is empty once the name runs out. Peeking then gives an empty subtag, which fails
		// the length tests, so script and region stay empty.
		if (PeekSubtag().size() == 4 && IsAsciiLetters(PeekSubtag()))
		{
			Script = TakeSubtag();
		}
		std::u16string_view Region;
		const std::u16string_view RegionCandidate = PeekSubtag();
		if ((RegionCandidate.size() == 2 && IsAsciiLetters(RegionCandidate)) || (RegionCandidate.size() == 3 && IsAsciiDigits(RegionCandidate)))
		{
			Region = TakeSubtag();
		}

		// The order is the search priority: "zh-Hans-CN" gives zh-Hans-CN, zh-CN, zh-Hans, zh.
		// Variants survive only in the full name added first, so "en-US-posix" gives en-US-posix,
		// en-US, en.
		AddUniqueName(Names, Language, Script, Region);
		if (!Script.empty() && !Region.empty())
		{
			AddUniqueName(Names, Language, std::u16string_view(), Region);
		}
		AddUniqueName(Names, Language, Script, std::u16string_view());
		AddUniqueName(Names, Language, std::u16string_view(), std::u16string_view());
		return Names;
	}
}

// InData.Formats is dereferenced here, so each row needs one. The invariant culture has an empty
// name and therefore an empty list of parent names.
FCulture::FCulture(const FCultureData& InData)
	: Data(InData)
	, Name(InData.Name)
	, EnglishName(InData.EnglishName)
	, DecimalSeparator(InData.Formats->DecimalSeparator)
	, GroupingSeparator(InData.Formats->GroupingSeparator)
	, PrioritizedParentCultureNames(MakePrioritizedParentCultureNames(std::u16string_view(InData.Name)))
{
}
