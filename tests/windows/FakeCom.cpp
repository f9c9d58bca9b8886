/*
 * Plays the Windows camera objects in memory, on top of shared Device records that a test can
 * change at will. A device enumerator makes a moniker enumerator, which makes one moniker per
 * device; a moniker binds to a property bag or to a filter, and the filter reads and writes the
 * Device, so settings outlast it. The fakes count references into one ledger. At zero references
 * they are not deleted but kept until resetLedger(), so late calls can be counted; no pointer to a
 * fake may be used after that reset.
 */
#include "FakeCom.h"

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace tavelo::test::fakecom {

namespace {

// The answers of a device that is gone, of an unknown property id and of an unknown property set.
// The tests compare the first two with hr::DeviceNotConnected and hr::PropIdUnsupported, so the
// values have to agree with those.
const HRESULT kNotConnected = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
const HRESULT kPropIdUnsupported = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
const HRESULT kPropSetUnsupported = HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);

} // namespace

Ledger& ledger() {
    static Ledger l;
    return l;
}

// Reference counting and zombie detection shared by every fake.
class Fake {
public:
    // Virtual because the graveyard deletes the fakes through Fake pointers. Destruction leaves
    // the ledger alone; live goes down in release().
    virtual ~Fake() = default;

protected:
    // A new fake counts as live at once, since its first reference already exists and belongs to
    // whoever asked for it.
    Fake() {
        ++ledger().live;
        ++ledger().created;
    }
    // False (and counted) when the object was already released for good.
    bool alive() const {
        if (m_refs > 0)
            return true;
        ++ledger().zombieCalls;
        return false;
    }
    // A released fake is not revived: the call is counted as a zombie call and the count stays at
    // zero.
    ULONG addRef() {
        if (!alive())
            return 0;
        return ++m_refs;
    }
    // The check comes before the decrement because the count is unsigned and would wrap from 0 to
    // a huge number. Live falls only on the step from 1 to 0, so a surplus Release raises
    // zombieCalls without lowering live a second time.
    ULONG release() {
        if (!alive())
            return 0;
        if (--m_refs == 0)
            --ledger().live;
        return m_refs;
    }
    // QueryInterface of a fake with one interface: self when iid is one of
    // iids (the interface and those it derives from), E_NOINTERFACE otherwise.
    template <class Interface>
    HRESULT answerQuery(REFIID iid, void** out, Interface* self, std::initializer_list<IID> iids) {
        // A call on a released fake is reported before the arguments are looked at, so it is
        // counted even when out is null.
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        // One pointer serves all listed ids, which holds only while each of them is the interface
        // itself or one it derives from in a single line. self must come in as that interface's
        // pointer: the Fake base sits at another address, and through void* nothing would correct
        // it.
        for (const IID& known : iids)
            if (iid == known) {
                *out = self;
                // The caller receives a reference of its own and has to release it.
                addRef();
                return S_OK;
            }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The graveyard becomes the owner of the memory, while the pointer returned carries the first
    // COM reference. The make functions all go through here, and the constructors of the concrete
    // fakes are private, so none of them escapes the bookkeeping.
    template <class T> static T* keep(T* object) {
        graveyard().emplace_back(object);
        return object;
    }

public:
    // Every fake made, kept until resetLedger so zombies stay readable.
    static std::vector<std::unique_ptr<Fake>>& graveyard();

private:
    // Starts at 1 for the creator, as with objects that COM creation functions hand out.
    ULONG m_refs = 1;
};

std::vector<std::unique_ptr<Fake>>& Fake::graveyard() {
    static std::vector<std::unique_ptr<Fake>> all;
    return all;
}

// Destroys every fake made so far, referenced or not, and with them their hold on the Device
// records. Check the ledger before calling this, as the counts are lost too.
void resetLedger() {
    Fake::graveyard().clear();
    ledger() = Ledger{};
}

// Fake does not derive from IUnknown, so its addRef() and release() cannot override the COM
// methods. Each class with a single interface uses this to connect the two.
#define TAVELO_FAKE_REFCOUNT                                                                                           \
    ULONG STDMETHODCALLTYPE AddRef() override {                                                                        \
        return addRef();                                                                                               \
    }                                                                                                                  \
    ULONG STDMETHODCALLTYPE Release() override {                                                                       \
        return release();                                                                                              \
    }

namespace {

// ---- property bag ---------------------------------------------------------

class Bag final : public Fake, public IPropertyBag {
public:
    static Bag* make(std::shared_ptr<Device> d) { return keep(new Bag(std::move(d))); }
    TAVELO_FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answerQuery(iid, out, static_cast<IPropertyBag*>(this), {IID_IUnknown, IID_IPropertyBag});
    }
    // The device's bag is looked up at the moment of the call, so entries a test changes later are
    // seen by bags already handed out.
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!name || !value)
            return E_POINTER;
        const auto it = m_device->bag.find(name);
        if (it == m_device->bag.end())
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        if (const auto* text = std::get_if<std::wstring>(&it->second)) {
            // The type set in the variant is the caller's wish. Text satisfies an empty variant or
            // one asking for a string; another wish is refused.
            if (value->vt != VT_EMPTY && value->vt != VT_BSTR)
                return E_INVALIDARG;
            value->vt = VT_BSTR;
            // The copy belongs to the caller, who frees it by clearing the variant. The length is
            // passed along, so the text is not cut at an embedded zero.
            value->bstrVal = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
            return S_OK;
        }
        // A number is delivered as VT_I4 even if a string was asked for. The caller therefore has
        // to look at the type before it touches bstrVal.
        value->vt = VT_I4;
        value->lVal = std::get<long>(it->second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return alive() ? E_NOTIMPL : E_UNEXPECTED; }

private:
    explicit Bag(std::shared_ptr<Device> d) : m_device(std::move(d)) {}
    std::shared_ptr<Device> m_device;
};

// ---- capture filter ---------------------------------------------------------

enum class Family { ProcAmp, CameraControl };

// IAMVideoProcAmp and IAMCameraControl have the same method names and
// signatures; these parts give each its own forwarding so that the filter
// knows which one was called.
class ProcAmpPart : public IAMVideoProcAmp {
public:
    HRESULT STDMETHODCALLTYPE GetRange(LONG id, LONG* min, LONG* max, LONG* step, LONG* def, LONG* caps) override {
        return familyRange(Family::ProcAmp, id, min, max, step, def, caps);
    }
    HRESULT STDMETHODCALLTYPE Set(LONG id, LONG value, LONG flags) override {
        return familySet(Family::ProcAmp, id, value, flags);
    }
    HRESULT STDMETHODCALLTYPE Get(LONG id, LONG* value, LONG* flags) override {
        return familyGet(Family::ProcAmp, id, value, flags);
    }

protected:
    // Filter implements these; the Family argument carries the knowledge of which interface was
    // called.
    virtual HRESULT familyRange(Family, LONG, LONG*, LONG*, LONG*, LONG*, LONG*) = 0;
    virtual HRESULT familySet(Family, LONG, LONG, LONG) = 0;
    virtual HRESULT familyGet(Family, LONG, LONG*, LONG*) = 0;
};

class CameraControlPart : public IAMCameraControl {
public:
    HRESULT STDMETHODCALLTYPE GetRange(LONG id, LONG* min, LONG* max, LONG* step, LONG* def, LONG* caps) override {
        return controlRange(Family::CameraControl, id, min, max, step, def, caps);
    }
    HRESULT STDMETHODCALLTYPE Set(LONG id, LONG value, LONG flags) override {
        return controlSet(Family::CameraControl, id, value, flags);
    }
    HRESULT STDMETHODCALLTYPE Get(LONG id, LONG* value, LONG* flags) override {
        return controlGet(Family::CameraControl, id, value, flags);
    }

protected:
    // Named differently from the hooks of ProcAmpPart, so that Filter overrides two distinct sets.
    // Both end in the same range(), set() and get().
    virtual HRESULT controlRange(Family, LONG, LONG*, LONG*, LONG*, LONG*, LONG*) = 0;
    virtual HRESULT controlSet(Family, LONG, LONG, LONG) = 0;
    virtual HRESULT controlGet(Family, LONG, LONG*, LONG*) = 0;
};

class Filter final : public Fake,
                     public IBaseFilter,
                     public ProcAmpPart,
                     public CameraControlPart,
                     public ISpecifyPropertyPages,
                     public IKsControl {
public:
    static Filter* make(std::shared_ptr<Device> d) { return keep(new Filter(std::move(d))); }

    // One override serves the IUnknown part of all five COM bases, so the count is shared
    // whichever interface a caller holds.
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is always answered through the IBaseFilter base. COM compares IUnknown pointers
        // to decide whether two interfaces belong to one object, and a plain cast to IUnknown
        // would be ambiguous with five bases. The casts matter in the other branches too, as each
        // base has an address of its own.
        if (iid == IID_IUnknown || iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist)
            *out = static_cast<IBaseFilter*>(this);
        else if (iid == IID_IAMVideoProcAmp && m_device->hasProcAmp)
            *out = static_cast<IAMVideoProcAmp*>(this);
        else if (iid == IID_IAMCameraControl && m_device->hasCameraControl)
            *out = static_cast<IAMCameraControl*>(this);
        else if (iid == IID_ISpecifyPropertyPages)
            *out = static_cast<ISpecifyPropertyPages*>(this);
        else if (iid == IID_IKsControl && m_device->hasKsControl)
            *out = static_cast<IKsControl*>(this);
        // Still null for an unknown id and also for an interface that the device's flags switch
        // off, such as hasCameraControl.
        if (!*out)
            return E_NOINTERFACE;
        addRef();
        return S_OK;
    }

    // IPersist / IMediaFilter / IBaseFilter: not used by the stack.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Stop() override { return stub(); }
    HRESULT STDMETHODCALLTYPE Pause() override { return stub(); }
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return stub(); }
    HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR, IPin**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return stub(); }
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR*) override { return stub(); }

    HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!pages)
            return E_POINTER;
        // Emptied first, so that a failed allocation or a device without pages leaves a valid
        // empty list. Having no pages is a success with zero elements, not an error.
        pages->cElems = 0;
        pages->pElems = nullptr;
        if (m_device->propertyPages <= 0)
            return S_OK;
        // The array is the caller's to free with CoTaskMemFree, hence this allocator and not new.
        pages->pElems =
            static_cast<GUID*>(::CoTaskMemAlloc(sizeof(GUID) * static_cast<std::size_t>(m_device->propertyPages)));
        if (!pages->pElems)
            return E_OUTOFMEMORY;
        for (int i = 0; i < m_device->propertyPages; ++i) {
            GUID g{};
            // Makes the ids differ: with two pages they are 0x7a5e10 and 0x7a5e11 in Data1, the
            // rest zero.
            g.Data1 = 0x7a5e10 + static_cast<unsigned long>(i);
            pages->pElems[i] = g;
        }
        // Set last, once the array is filled.
        pages->cElems = static_cast<ULONG>(m_device->propertyPages);
        return S_OK;
    }

    // The Set of the request picks the family, its Id the property and its Flags the operation.
    // Everything works on the device's kernel-streaming tables, apart from those behind the two
    // IAM interfaces, so a property can exist on one route only.
    HRESULT STDMETHODCALLTYPE KsProperty(PKSPROPERTY property, ULONG propertyLength, LPVOID data, ULONG dataLength,
                                         ULONG* returned) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!property || !returned || propertyLength < sizeof(KSPROPERTY))
            return E_POINTER;
        *returned = 0;
        Family f;
        if (property->Set == PROPSETID_VIDCAP_VIDEOPROCAMP)
            f = Family::ProcAmp;
        else if (property->Set == PROPSETID_VIDCAP_CAMERACONTROL)
            f = Family::CameraControl;
        else
            return kPropSetUnsupported;
        Property* p = nullptr;
        // Comes before the checks of operation and buffer, so an unknown id or an unplugged device
        // gives its own code even when the buffer is too small.
        if (const HRESULT hr = lookup(f, static_cast<long>(property->Id), true, p); FAILED(hr))
            return hr;
        const ULONG type = property->Flags;
        // The flags are compared as a whole; a request with further bits set matches none of the
        // operations and ends in E_NOTIMPL.
        if (type == KSPROPERTY_TYPE_GET || type == KSPROPERTY_TYPE_SET) {
            if (dataLength < sizeof(KSPROPERTY_VIDEOPROCAMP_S) || !data)
                return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            // Used for both families, since the camera-control structure has the same layout.
            auto* s = static_cast<KSPROPERTY_VIDEOPROCAMP_S*>(data);
            if (type == KSPROPERTY_TYPE_SET) {
                // Takes the same checks of mode and range as the normal interface. On failure
                // *returned stays 0.
                const HRESULT hr = set(f, static_cast<long>(property->Id), s->Value, static_cast<long>(s->Flags), true);
                if (SUCCEEDED(hr))
                    *returned = sizeof *s;
                return hr;
            }
            s->Value = p->value;
            s->Flags = static_cast<ULONG>(p->flags);
            // Capabilities travel only with a read of the value, not with the two description
            // requests below.
            s->Capabilities = static_cast<ULONG>(p->caps);
            *returned = sizeof *s;
            return S_OK;
        }
        // The common head of the two answers below: a description followed by one members header,
        // with the data right after it.
        struct Description {
            KSPROPERTY_DESCRIPTION description;
            KSPROPERTY_MEMBERSHEADER members;
        };
        if (type == KSPROPERTY_TYPE_BASICSUPPORT) {
            struct Answer {
                Description head;
                KSPROPERTY_STEPPING_LONG stepping;
            };
            // The whole answer has to fit. A call with a smaller or null buffer gets the error and
            // a *returned of 0, not the size needed.
            if (dataLength < sizeof(Answer) || !data)
                return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            Answer a{};
            a.head.description.AccessFlags = KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET;
            a.head.description.DescriptionSize = sizeof a;
            // One member list with one stepped range follows; a reader finds step and bounds
            // behind this head.
            a.head.description.MembersListCount = 1;
            a.head.members.MembersFlags = KSPROPERTY_MEMBER_STEPPEDRANGES;
            a.head.members.MembersSize = sizeof(KSPROPERTY_STEPPING_LONG);
            a.head.members.MembersCount = 1;
            a.stepping.SteppingDelta = static_cast<ULONG>(p->step);
            a.stepping.Bounds.SignedMinimum = p->min;
            a.stepping.Bounds.SignedMaximum = p->max;
            std::memcpy(data, &a, sizeof a);
            *returned = sizeof a;
            return S_OK;
        }
        if (type == KSPROPERTY_TYPE_DEFAULTVALUES) {
            struct Answer {
                Description head;
                LONG value;
            };
            if (dataLength < sizeof(Answer) || !data)
                return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            // Same head, but what follows is a single LONG, the default, in place of a stepped
            // range.
            Answer a{};
            a.head.members.MembersFlags = KSPROPERTY_MEMBER_VALUES;
            a.head.members.MembersSize = sizeof(LONG);
            a.head.members.MembersCount = 1;
            a.value = p->defaultValue;
            std::memcpy(data, &a, sizeof a);
            *returned = sizeof a;
            return S_OK;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE KsMethod(PKSMETHOD, ULONG, LPVOID, ULONG, ULONG*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE KsEvent(PKSEVENT, ULONG, LPVOID, ULONG, ULONG*) override { return stub(); }

protected:
    // From here on the two interfaces share one path, told apart by f alone.
    HRESULT familyRange(Family f, LONG id, LONG* a, LONG* b, LONG* c, LONG* d, LONG* e) override {
        return range(f, id, a, b, c, d, e);
    }
    HRESULT familySet(Family f, LONG id, LONG v, LONG fl) override { return set(f, id, v, fl); }
    HRESULT familyGet(Family f, LONG id, LONG* v, LONG* fl) override { return get(f, id, v, fl); }
    HRESULT controlRange(Family f, LONG id, LONG* a, LONG* b, LONG* c, LONG* d, LONG* e) override {
        return range(f, id, a, b, c, d, e);
    }
    HRESULT controlSet(Family f, LONG id, LONG v, LONG fl) override { return set(f, id, v, fl); }
    HRESULT controlGet(Family f, LONG id, LONG* v, LONG* fl) override { return get(f, id, v, fl); }

private:
    explicit Filter(std::shared_ptr<Device> d) : m_device(std::move(d)) {}

    // Methods without behaviour still go through alive(), so calling one on a released fake is
    // counted.
    HRESULT stub() const { return alive() ? E_NOTIMPL : E_UNEXPECTED; }

    // Returns the device's own map, not a copy, so a write through one filter is seen by every
    // other filter of that device and by the test.
    std::map<long, Property>& table(Family f, bool viaKs) {
        if (viaKs)
            return f == Family::ProcAmp ? m_device->ksProcAmp : m_device->ksCameraControl;
        return f == Family::ProcAmp ? m_device->procAmp : m_device->cameraControl;
    }
    // The order decides which error wins: a released fake, then an unplugged device, then an
    // unknown id. Since unplugged is read on each call, a test can pull the device while
    // interfaces are held. p is written only on success.
    HRESULT lookup(Family f, long id, bool viaKs, Property*& p) {
        if (!alive())
            return E_UNEXPECTED;
        if (m_device->unplugged)
            return kNotConnected;
        auto& t = table(f, viaKs);
        const auto it = t.find(id);
        if (it == t.end())
            return kPropIdUnsupported;
        p = &it->second;
        return S_OK;
    }
    HRESULT get(Family f, long id, LONG* value, LONG* flags) {
        Property* p = nullptr;
        if (const HRESULT hr = lookup(f, id, false, p); FAILED(hr))
            return hr;
        // Reached only for a known id; nothing is written before all checks have passed, so on
        // failure the caller's variables keep their values.
        if (!value || !flags)
            return E_POINTER;
        *value = p->value;
        *flags = p->flags;
        return S_OK;
    }
    // Shared by both routes; viaKs selects the tables.
    HRESULT set(Family f, long id, long value, long flags, bool viaKs = false) {
        Property* p = nullptr;
        if (const HRESULT hr = lookup(f, id, viaKs, p); FAILED(hr))
            return hr;
        // Flags must be exactly 1 (auto) or 2 (manual) and be among the bits of caps. Brightness
        // has caps 2, so auto gives 1 & 2 = 0 and is refused; white balance has caps 3 and takes
        // either, but not both at once.
        if ((flags != 1 && flags != 2) || (flags & p->caps) == 0)
            return E_INVALIDARG;
        // The bounds count for manual only, and both ends are allowed: for brightness 64 passes
        // and 65 fails. The step is not looked at.
        if (flags == 2 && (value < p->min || value > p->max))
            return E_INVALIDARG;
        // In auto the value passed in is ignored and the stored one stays.
        if (flags == 2)
            p->value = value;
        p->flags = flags;
        return S_OK;
    }
    HRESULT range(Family f, long id, LONG* min, LONG* max, LONG* step, LONG* def, LONG* caps) {
        Property* p = nullptr;
        if (const HRESULT hr = lookup(f, id, false, p); FAILED(hr))
            return hr;
        // All five pointers are required; if one is null, none is written.
        if (!min || !max || !step || !def || !caps)
            return E_POINTER;
        *min = p->min;
        *max = p->max;
        *step = p->step;
        *def = p->defaultValue;
        *caps = p->caps;
        return S_OK;
    }

    // Shared with the test and the other fakes of this camera; the filter itself keeps no
    // settings.
    std::shared_ptr<Device> m_device;
};

// ---- moniker ------------------------------------------------------------------

class Moniker final : public Fake, public IMoniker {
public:
    static Moniker* make(std::shared_ptr<Device> d) { return keep(new Moniker(std::move(d))); }
    TAVELO_FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answerQuery(iid, out, static_cast<IMoniker*>(this),
                           {IID_IUnknown, IID_IMoniker, IID_IPersist, IID_IPersistStream});
    }
    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Checked before the counter, so a refused bind does not show up in binds.
        if (m_device->unplugged)
            return kNotConnected;
        ++m_device->binds;
        Filter* filter = Filter::make(m_device); // a fresh filter per bind
        // The count goes from 1 to 2 if the interface exists and stays 1 if not. The Release below
        // gives back the creator's reference, leaving one for the caller or, after a failure,
        // none, so nothing leaks either way.
        const HRESULT hr = static_cast<IBaseFilter*>(filter)->QueryInterface(iid, out);
        static_cast<IBaseFilter*>(filter)->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Lets a test make the bag unreadable. The unplugged flag plays no part here, so the name
        // and path of a pulled device can still be read.
        if (FAILED(m_device->bindStorageResult))
            return m_device->bindStorageResult;
        Bag* bag = Bag::make(m_device);
        const HRESULT hr = static_cast<IPropertyBag*>(bag)->QueryInterface(iid, out);
        // Gives back the creator's reference, as in BindToObject.
        static_cast<IPropertyBag*>(bag)->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return stub(); }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Save(IStream*, WINBOOL) override { return stub(); }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, WINBOOL, IMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Enum(WINBOOL, IEnumMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE IsEqual(IMoniker*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Hash(DWORD*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE Inverse(IMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker**) override { return stub(); }
    HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return stub(); }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override {
        return stub();
    }
    HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD*) override { return stub(); }

private:
    explicit Moniker(std::shared_ptr<Device> d) : m_device(std::move(d)) {}
    HRESULT stub() const { return alive() ? E_NOTIMPL : E_UNEXPECTED; }
    std::shared_ptr<Device> m_device;
};

// ---- enumerators ----------------------------------------------------------------

class EnumMonikers final : public Fake, public IEnumMoniker {
public:
    // The position is a parameter for Clone(); a new enumeration starts at 0.
    static EnumMonikers* make(std::vector<std::shared_ptr<Device>> d, ULONG pos = 0) {
        return keep(new EnumMonikers(std::move(d), pos));
    }
    TAVELO_FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answerQuery(iid, out, static_cast<IEnumMoniker*>(this), {IID_IUnknown, IID_IEnumMoniker});
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IMoniker** out, ULONG* fetched) override {
        if (!alive())
            return E_UNEXPECTED;
        // COM lets the caller leave out fetched only when asking for a single item, where the
        // return code says enough.
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        // Each moniker is new and its one reference passes to the caller. With three devices,
        // asking for two gives two and S_OK; asking for two again gives one and S_FALSE.
        while (n < count && m_pos < m_devices.size())
            out[n++] = Moniker::make(m_devices[m_pos++]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        if (!alive())
            return E_UNEXPECTED;
        // Cannot go below zero, because neither Next nor Skip moves the position past the end.
        // Skipping 5 with 2 left stops at the end and answers S_FALSE.
        const ULONG left = static_cast<ULONG>(m_devices.size()) - m_pos;
        m_pos += std::min(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        if (!alive())
            return E_UNEXPECTED;
        m_pos = 0;
        return S_OK;
    }
    // The copy starts at the current position and then moves on its own, though both refer to the
    // same devices.
    HRESULT STDMETHODCALLTYPE Clone(IEnumMoniker** out) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = make(m_devices, m_pos);
        return S_OK;
    }

private:
    EnumMonikers(std::vector<std::shared_ptr<Device>> d, ULONG pos) : m_devices(std::move(d)), m_pos(pos) {}
    std::vector<std::shared_ptr<Device>> m_devices;
    ULONG m_pos;
};

class DevEnum final : public Fake, public ICreateDevEnum {
public:
    static DevEnum* make(std::vector<std::shared_ptr<Device>> d) { return keep(new DevEnum(std::move(d))); }
    TAVELO_FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answerQuery(iid, out, static_cast<ICreateDevEnum*>(this), {IID_IUnknown, IID_ICreateDevEnum});
    }
    HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // An empty category is a success code with a null enumerator. FAILED() does not catch it,
        // so callers have to test for S_OK or look at the pointer.
        if (category != CLSID_VideoInputDeviceCategory || m_devices.empty())
            return S_FALSE;
        *out = EnumMonikers::make(m_devices);
        return S_OK;
    }

private:
    explicit DevEnum(std::vector<std::shared_ptr<Device>> d) : m_devices(std::move(d)) {}
    std::vector<std::shared_ptr<Device>> m_devices;
};

class FilterFactory final : public Fake, public IClassFactory {
public:
    static FilterFactory* make(std::shared_ptr<Device> d) { return keep(new FilterFactory(std::move(d))); }
    TAVELO_FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answerQuery(iid, out, static_cast<IClassFactory*>(this), {IID_IUnknown, IID_IClassFactory});
    }
    // Makes a filter straight from the class, with no moniker. It counts in binds too, but does
    // not look at unplugged: the filter is made, and its property calls then report the loss.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!alive())
            return E_UNEXPECTED;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Refuses to become part of an outer object, since the fakes count their own references.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        ++m_device->binds;
        Filter* filter = Filter::make(m_device);
        const HRESULT hr = static_cast<IBaseFilter*>(filter)->QueryInterface(iid, out);
        // Leaves the caller's reference alone, or none if the interface was missing.
        static_cast<IBaseFilter*>(filter)->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return alive() ? S_OK : E_UNEXPECTED; }

private:
    explicit FilterFactory(std::shared_ptr<Device> d) : m_device(std::move(d)) {}
    std::shared_ptr<Device> m_device;
};

} // namespace

// Without a path or description the entry is absent from the bag, not empty, so reading it fails
// with ERROR_FILE_NOT_FOUND.
std::shared_ptr<Device> makeDevice(const std::wstring& name, const std::optional<std::wstring>& path,
                                   const std::optional<std::wstring>& description) {
    auto d = std::make_shared<Device>();
    d->bag[L"FriendlyName"] = name;
    if (path)
        d->bag[L"DevicePath"] = *path;
    if (description)
        d->bag[L"Description"] = *description;
    // The fields are minimum, maximum, step, default, caps, value and flags. Exposure, for
    // example, runs from -11 to -2 in steps of 1, defaults to -6, allows both modes (3), and
    // stands at -6 in auto (1). Several tests rely on these numbers and on the ids left out, so
    // change them together.
    d->procAmp[0] = Property{-64, 64, 1, 0, 2, 0, 2};           // brightness
    d->procAmp[1] = Property{0, 95, 1, 32, 2, 32, 2};           // contrast
    d->procAmp[7] = Property{2800, 6500, 10, 4600, 3, 4600, 1}; // white balance, in auto
    d->cameraControl[4] = Property{-11, -2, 1, -6, 3, -6, 1};   // exposure, in auto
    d->cameraControl[6] = Property{0, 250, 5, 0, 3, 0, 2};      // focus
    return d;
}

// Like the two functions below, returns an object with one reference that the caller has to adopt
// or release; otherwise the ledger reports it as live.
ICreateDevEnum* newDeviceEnumerator(std::vector<std::shared_ptr<Device>> devices) {
    return DevEnum::make(std::move(devices));
}

// Makes a filter without a bind, so the device's binds counter stays as it is.
IBaseFilter* newFilter(std::shared_ptr<Device> device) {
    return Filter::make(std::move(device));
}

IClassFactory* newFilterFactory(std::shared_ptr<Device> device) {
    return FilterFactory::make(std::move(device));
}

} // namespace tavelo::test::fakecom
