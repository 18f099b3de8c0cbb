/*
 * Answers a screen reader's WM_GETOBJECT for the label with a COM object that wraps the standard
 * object Windows makes for the window. For the label itself (CHILDID_SELF) it gives its own name,
 * description, static-text role and default action; every other question goes to the standard
 * object. The default action posts kWaehlenNachricht to the label, which labelProzedur treats as a
 * click. The wrapper holds one reference to the standard object and releases it when its own count
 * reaches zero.
 */
#include "ui/win32/label_zugang.h"

#include "system/text_win32.h"
#include "ui/entwurf.h"

// (The interfaces' IDs as __uuidof: IID_IAccessible is in both libuuid
// and liboleacc, and naming it links both.)
#include <oleacc.h>

#include <new>
#include <string>

namespace cdb2xls::win32 {
namespace {

// A BSTR for a UTF-8 text; the caller's to free.
HRESULT alsBstr(const char* text, BSTR* ziel) {
    // Only ziel is checked; on an allocation failure *ziel is null and E_OUTOFMEMORY is returned.
    if (ziel == nullptr) return E_POINTER;
    const std::wstring breiterText = breit(text);
    *ziel = SysAllocStringLen(breiterText.data(), static_cast<UINT>(breiterText.size()));
    return *ziel != nullptr ? S_OK : E_OUTOFMEMORY;
}

// CHILDID_SELF as a VT_I4 means the label itself; any other child id or variant type is forwarded.
bool selbst(const VARIANT& kind) { return kind.vt == VT_I4 && kind.lVal == CHILDID_SELF; }

// Wraps the standard object Windows makes for the label's window (oleacc
// has no way to give a window class of our own a role, description or
// default action but a server of its own: its annotation service would,
// but is missing where the program also runs, in wine). Reference counted
// as COM wants; the screen reader may keep it after the window is gone,
// when the standard object answers for it.
class LabelObjekt final : public IAccessible {
public:
    LabelObjekt(HWND label, IAccessible* standard) : label_(label), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objekt) override {
        if (objekt == nullptr) return E_POINTER;
        // IAccessible derives from IDispatch and IUnknown, so the same pointer serves all three,
        // with one AddRef per successful query as COM requires.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *objekt = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *objekt = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&zaehler_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is read into rest before the delete, so the return value never touches freed
        // memory; the standard object is released first, as this object owns that reference.
        const LONG rest = InterlockedDecrement(&zaehler_);
        if (rest == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(rest);
    }

    // IDispatch: as the standard object.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* anzahl) override { return standard_->GetTypeInfoCount(anzahl); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID sprache, ITypeInfo** info) override {
        return standard_->GetTypeInfo(i, sprache, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* namen, UINT anzahl, LCID sprache,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, namen, anzahl, sprache, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID sprache, WORD art, DISPPARAMS* parameter,
                                     VARIANT* ergebnis, EXCEPINFO* ausnahme, UINT* fehler) override {
        return standard_->Invoke(id, iid, sprache, art, parameter, ergebnis, ausnahme, fehler);
    }

    // IAccessible: what the label adds.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT kind, BSTR* name) override {
        return selbst(kind) ? alsBstr(entwurf::kLabelText, name) : standard_->get_accName(kind, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT kind, BSTR* beschreibung) override {
        return selbst(kind) ? alsBstr(entwurf::kLabelBeschreibung, beschreibung)
                            : standard_->get_accDescription(kind, beschreibung);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT kind, VARIANT* rolle) override {
        if (!selbst(kind)) return standard_->get_accRole(kind, rolle);
        if (rolle == nullptr) return E_POINTER;
        rolle->vt = VT_I4;
        rolle->lVal = ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT kind, BSTR* handlung) override {
        return selbst(kind) ? alsBstr(kHandlung, handlung) : standard_->get_accDefaultAction(kind, handlung);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT kind) override {
        if (!selbst(kind)) return standard_->accDoDefaultAction(kind);
        // Posted, not sent, so the call returns to the screen reader before the modal chooser
        // opens.
        return PostMessageW(label_, kWaehlenNachricht, 0, 0) ? S_OK : E_FAIL;
    }

    // IAccessible: the rest as the standard object.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** eltern) override { return standard_->get_accParent(eltern); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* anzahl) override { return standard_->get_accChildCount(anzahl); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT kind, IDispatch** objekt) override {
        return standard_->get_accChild(kind, objekt);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT kind, BSTR* wert) override { return standard_->get_accValue(kind, wert); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT kind, VARIANT* zustand) override {
        return standard_->get_accState(kind, zustand);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT kind, BSTR* hilfe) override { return standard_->get_accHelp(kind, hilfe); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* datei, VARIANT kind, LONG* thema) override {
        return standard_->get_accHelpTopic(datei, kind, thema);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT kind, BSTR* taste) override {
        return standard_->get_accKeyboardShortcut(kind, taste);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* kind) override { return standard_->get_accFocus(kind); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* kinder) override { return standard_->get_accSelection(kinder); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG art, VARIANT kind) override { return standard_->accSelect(art, kind); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* breite, LONG* hoehe, VARIANT kind) override {
        return standard_->accLocation(x, y, breite, hoehe, kind);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG richtung, VARIANT von, VARIANT* ziel) override {
        return standard_->accNavigate(richtung, von, ziel);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* kind) override { return standard_->accHitTest(x, y, kind); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT kind, BSTR name) override { return standard_->put_accName(kind, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT kind, BSTR wert) override { return standard_->put_accValue(kind, wert); }

private:
    static constexpr const char* kHandlung = "Öffnen";

    // A private destructor means only Release can destroy the object, so no instance can live on
    // the stack.
    ~LabelObjekt() = default;

    HWND label_;
    IAccessible* standard_;
    // Starts at 1 for the creator's reference, which labelZugang gives up after LresultFromObject.
    LONG zaehler_ = 1;
};

}  // namespace

LRESULT labelZugang(HWND label, WPARAM w, LPARAM l) {
    // The cast keeps the low 32 bits, so OBJID_CLIENT, a negative value, matches even when l
    // arrives zero-extended on 64-bit; other object ids get the default handling.
    if (static_cast<LONG>(l) != OBJID_CLIENT) return DefWindowProcW(label, WM_GETOBJECT, w, l);
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(label, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard)))) {
        return DefWindowProcW(label, WM_GETOBJECT, w, l);
    }
    // nothrow, so a failed allocation returns null here instead of an exception leaving the window
    // procedure.
    auto* objekt = new (std::nothrow) LabelObjekt(label, standard);
    if (objekt == nullptr) {
        standard->Release();
        return DefWindowProcW(label, WM_GETOBJECT, w, l);
    }
    // On success LresultFromObject holds its own reference; after the Release below it owns the
    // object's lifetime.
    const LRESULT antwort = LresultFromObject(__uuidof(IAccessible), w, objekt);
    objekt->Release();  // LresultFromObject holds its own reference
    return antwort;
}

}  // namespace cdb2xls::win32
