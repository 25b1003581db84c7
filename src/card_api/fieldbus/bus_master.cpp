// Master, manager and controller settings of a card's fieldbus, the bus timing figures, the
// settings kept in card parameters, the system time, hot connect, cable redundancy, the master
// state and its diagnosis counters.
#include <array>
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_commands/bus_control.h"
#include "card_commands/card_params.h"
#include "card_commands/fieldbus.h"
#include "card_commands/param_ids.h"

namespace {

// The low 32 bits of a 64-bit counter as the signed number a "%d" line shows.
int32_t low_32_signed(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// A counted i32 record into separate outputs, any of which may be null; written only once the
// whole record came.
template <size_t N>
uint16_t query_i32_values(CardContext& c, uint16_t (*query)(CardContext*, std::array<int32_t, N>&),
                          int32_t* const (&outs)[N]) {
    // N is deduced from both the query's record type and the outs table, so a table with one entry
    // too many or too few fails to compile. The order of the entries is not checked.
    std::array<int32_t, N> values{};
    const uint16_t status = query(&c, values);
    // Leaving here keeps the caller's outputs exactly as they were, so a failed query never gives
    // a half-filled record.
    if (status != kOk) return status;
    // Entry i of the record goes to outs[i], so the position in the table decides which output
    // gets which value. A null entry is skipped and does not shift the ones after it.
    for (size_t i = 0; i < N; ++i)
        if (outs[i] != nullptr) *outs[i] = values[i];
    return kOk;
}

}  // namespace

// ---- master and manager parameters ----

uint16_t fex_set_master_para(uint16_t CardNo, uint16_t PortNum, uint16_t ParaByte1, uint16_t ParaWord,
                             uint16_t ParaByte2) {
    // Passes all arguments on as they are. The card lookup and any logging are left to the models
    // layer, unlike in most functions below.
    return models::set_master_para(CardNo, PortNum, ParaByte1, ParaWord, ParaByte2);
}

uint16_t fex_get_master_para(uint16_t CardNo, uint16_t PortNum, uint8_t* ParaByte1, int16_t* ParaWord,
                             uint8_t* ParaByte2) {
    // Reading an int16_t object through uint16_t* is allowed, as they are the signed and unsigned
    // forms of one type. The bits stay the same, so a stored word of 65535 reads as -1 for the
    // caller.
    return models::q7216_get_master_para(CardNo, PortNum, ParaByte1, reinterpret_cast<uint16_t*>(ParaWord), ParaByte2);
}

uint16_t fex_set_manager_para(uint16_t CardNo, uint16_t PortNum, int32_t Value, uint16_t Mode) {
    return models::set_manager_para(CardNo, PortNum, Value, Mode);
}

uint16_t fex_get_manager_para(uint16_t CardNo, uint16_t PortNum, int32_t* Value, int16_t* Mode) {
    // Mode has the same signed and unsigned mismatch as ParaWord above and is handled the same
    // way: the cast changes the pointer type, not the bits written.
    return models::q7216_get_manager_para(CardNo, PortNum, Value, reinterpret_cast<uint16_t*>(Mode));
}

uint16_t fex_set_controller_workmode(uint16_t CardNo, uint16_t controller_mode) {
    // The status is kept in a variable instead of being returned at once, so that the log line
    // below can report the outcome of the call, failures included.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_SetWorkmode(&c, controller_mode); });
    // This condition does not look at the status, so with the rule on, successful and failed calls
    // are both logged.
    if (log_rule_enabled())
        mh::card::write_card_log("%s,L:%u,fex_set_controller_workmode:CardNo:%d,controller_mode:%d,iret=%d\r\n",
                                 kKarSource, static_cast<unsigned>(__LINE__), CardNo, controller_mode,
                                 log_status(status));
    return status;
}

uint16_t fex_get_controller_workmode(uint16_t CardNo, uint16_t* controller_mode) {
    // The lambda has no written return type, so both returns must have exactly the same type. A
    // plain int constant in place of kBadArgument would not compile; other lambdas here spell out
    // uint16_t instead.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The output is checked before the command runs, so a refused pointer costs no request to
        // the card.
        if (!all_given(controller_mode)) return kBadArgument;
        return cardcmd::Bus_GetWorkmode(&c, controller_mode);
    });
    if (log_rule_enabled())
        mh::card::write_card_log("%s,L:%u,fex_get_controller_workmode:CardNo:%d,controller_mode:%d,iret=%d\r\n",
                                 kKarSource, static_cast<unsigned>(__LINE__), CardNo, log_out(controller_mode),
                                 log_status(status));
    return status;
}

// PortNum is not sent: the card has one cycle time.
uint16_t fex_set_cycletime(uint16_t CardNo, uint16_t PortNum, int32_t CycleTime) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_SetCycleTime(&c, CycleTime); });
    // The status takes part in the decision to log here, whereas the matching getter logs by
    // log_rule_enabled alone.
    KAR_LOG_ITEM_IF(log_rule_standard(status), "fex_set_cycletime:CardNo:%d,PortNum:%d,CycleTime:%d", CardNo, PortNum,
                    CycleTime);
    return status;
}

// The port number is unnamed because it has no effect: each port number gives the same result,
// matching the setter, which does not send it either.
uint16_t fex_get_cycletime(uint16_t CardNo, uint16_t /*PortNum*/, uint32_t* CycleTime) {
    CardContext* c = card_ctx(CardNo);
    // An unknown card is reported before a bad output pointer, so a call with both faults gets
    // kBadCard. Both early returns also skip the log line below.
    if (c == nullptr) return kBadCard;
    if (!all_given(CycleTime)) return kBadArgument;
    const uint16_t status = cardcmd::Bus_GetCycleTime(c, CycleTime);
    // The unsigned value is cast to match "%d". Figures above 2147483647 therefore appear negative
    // in the log, 4294967295 as -1, while the caller still gets the full value.
    KAR_LOG_ITEM_IF(log_rule_enabled(), "fex_get_cycletime:CardNo:%d,CycleTime:%d", CardNo,
                    static_cast<int32_t>(log_out(CycleTime)));
    return status;
}

uint16_t fex_set_cmdcycletime(uint16_t CardNo, uint16_t /*PortNum*/, int32_t CycleRatio) {
    CardContext* c = card_ctx(CardNo);
    // Nothing is logged for this setter, so the returned status is the only trace of a failure.
    // The port number is ignored here as well.
    return c != nullptr ? cardcmd::Bus_SetCmdCycleTime(c, CycleRatio) : kBadCard;
}

uint16_t fex_get_cmdcycletime(uint16_t CardNo, uint16_t /*PortNum*/, uint32_t* CycleRatio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // CycleRatio is checked only after the card was found, the same order as in fex_get_cycletime.
    if (!all_given(CycleRatio)) return kBadArgument;
    const uint16_t status = cardcmd::Bus_GetCmdCycleTime(c, CycleRatio);
    KAR_LOG_ITEM_IF(log_rule_enabled(), "fex_get_cmdcycletime:CardNo:%d,CycleRatio:%d", CardNo,
                    static_cast<int32_t>(log_out(CycleRatio)));
    return status;
}

uint16_t fex_get_consume_time_fieldbus(uint16_t CardNo, uint16_t PortNum, int32_t* Average_time, int32_t* Max_time,
                                       uint64_t* Cycles) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The three figures are asked for as a set: one refused pointer turns down the whole call,
        // before the command is sent.
        if (!all_given(Average_time, Max_time, Cycles)) return kBadArgument;
        return cardcmd::Bus_GetConsumeTime(&c, Average_time, Max_time, Cycles);
    });
    // Cycles is 64 bits wide and must be narrowed, since passing it to "%d" directly would
    // mismatch the argument list. A count of 4294967297 is logged as 1 and 3000000000 as
    // -1294967296; the caller's own value is not narrowed.
    KAR_LOG_ITEM_IF(log_rule_enabled(),
                    "fex_get_consume_time_fieldbus:ConnectNo:%d,PortNum:%d,Average_time:%d, Max_time:%d;Cycles:%d ",
                    CardNo, PortNum, log_out(Average_time), log_out(Max_time), low_32_signed(log_out(Cycles)));
    return status;
}

uint16_t fex_clear_consume_time_fieldbus(uint16_t CardNo) {
    CardContext* c = card_ctx(CardNo);
    // Acts on the whole card: no port or channel is taken, and the call is not logged.
    return c != nullptr ? cardcmd::Bus_ClearConsumeTime(c) : kBadCard;
}

uint16_t kar_get_perline_time(uint16_t CardNo, uint16_t Index, int32_t* Average_time, int32_t* Max_time,
                              uint64_t* Cycles) {
    // Checks the card first, then the outputs, and passes Index on unchecked by this function, so
    // an out-of-range index is for the command to judge.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(Average_time, Max_time, Cycles)) return kBadArgument;
    return cardcmd::System_GetPerlineTime(c, Index, Average_time, Max_time, Cycles);
}

// ---- settings kept in card parameters ----

uint16_t fex_set_data_offset_time(uint16_t CardNo, int32_t offset_us) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The parameter id and the index 0 must be the same pair that fex_get_data_offset_time
        // reads, otherwise a stored offset would not be read back.
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kDataOffsetTime, 0, offset_us);
    });
    KAR_LOG(status, "fex_set_data_offset_time:CardNo:%d,offset_us:%d", CardNo, offset_us);
    return status;
}

uint16_t fex_get_data_offset_time(uint16_t CardNo, int32_t* offset_us) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(offset_us)) return kBadArgument;
        // The value is read into a local first and copied only on kOk, so a failed read leaves the
        // caller's variable unchanged.
        int32_t v = 0;
        const uint16_t s = mh::card::MSetting_ReadParamI32(&c, cardcmd::param::kDataOffsetTime, 0, &v);
        // The null test stays although all_given has run, so the write is guarded by itself and
        // does not depend on what all_given lets through. The same pairing recurs in the getters
        // below.
        if (s == kOk && offset_us != nullptr) *offset_us = v;
        return s;
    });
    KAR_LOG(status, "fex_get_data_offset_time:CardNo:%d,offset_us:%d", CardNo, log_out(offset_us));
    return status;
}

uint16_t fex_set_dc_mode(uint16_t CardNo, uint16_t PortNo, uint16_t mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // PortNo is passed where the card-wide settings pass a fixed 0, so this setting is
        // addressed by port. The getter has to use the same PortNo to reach the same entry.
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kDcMode, PortNo, mode);
    });
    KAR_LOG(status, "kar_set_dc_mode:CardNo:%d,PortNo:%d,mode:%d", CardNo, PortNo, mode);
    return status;
}

uint16_t fex_get_dc_mode(uint16_t CardNo, uint16_t PortNo, uint16_t* mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(mode)) return kBadArgument;
        // The parameter is read as one byte and widened on the copy, so the caller's 16-bit mode
        // is always 0 to 255 after a successful read.
        uint8_t v = 0;
        const uint16_t s = mh::card::MSetting_ReadParamU8(&c, cardcmd::param::kDcMode, PortNo, &v);
        if (s == kOk && mode != nullptr) *mode = v;
        return s;
    });
    KAR_LOG(status, "fex_get_dc_mode:CardNo:%d,PortNo:%d,mode:%d", CardNo, PortNo, log_out(mode));
    return status;
}

uint16_t fex_set_slave_output_retain(uint16_t CardNo, uint16_t OutputRetain) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Stored under index 0, the index the getter below reads. The status of the write is returned
    // directly and no log line is made.
    return mh::card::MSetting_SetParamU8(c, cardcmd::param::kOutputRetain, 0, OutputRetain);
}

uint16_t fex_get_slave_output_retain(uint16_t CardNo, int16_t* OutputRetain) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(OutputRetain)) return kBadArgument;
    // This form of read returns the value itself and no status. The kOk below therefore says that
    // the card was found and the output accepted, not that the read was confirmed.
    const uint8_t v = mh::card::MSetting_GetParamU8(c, cardcmd::param::kOutputRetain, 0);
    if (OutputRetain != nullptr) *OutputRetain = v;
    return kOk;
}

uint16_t fex_set_clear_fieldbus_state_on_soft_reset(uint16_t CardNo, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Uses index 0 like the other card-wide settings, so it applies to the card and not to a
        // port.
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kClearOnSoftReset, 0, enable);
    });
    KAR_LOG(status, "fex_set_clear_fieldbus_state_on_soft_reset:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

uint16_t fex_get_clear_fieldbus_state_on_soft_reset(uint16_t CardNo, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(enable)) return kBadArgument;
        // As with the output retain setting, the value comes back without a status, so once the
        // pointer is accepted the lambda can only end in kOk.
        const uint8_t v = mh::card::MSetting_GetParamU8(&c, cardcmd::param::kClearOnSoftReset, 0);
        if (enable != nullptr) *enable = v;
        return kOk;
    });
    KAR_LOG(status, "fex_get_clear_fieldbus_state_on_soft_reset:CardNo:%d,enable:%d", CardNo, log_out(enable));
    return status;
}

uint16_t fex_set_system_time(uint16_t CardNo, uint16_t Year, uint16_t Mon, uint16_t Day, uint16_t Hour, uint16_t Min,
                             uint16_t Sec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All six fields are uint16_t, so a swapped pair would compile unnoticed. The order year,
    // month, day, hour, minute, second must be kept, and the getter expects the same one.
    const uint16_t status = cardcmd::Bus_SetSystemTime(c, Year, Mon, Day, Hour, Min, Sec);
    KAR_LOG(status, "fex_set_system_time:CardNo:%d,Year:%d,Mon:%d,Day:%d,Hour:%d,Min:%d,Sec:%d", CardNo, Year, Mon, Day,
            Hour, Min, Sec);
    return status;
}

uint16_t fex_get_system_time(uint16_t CardNo, uint16_t* Year, uint16_t* Mon, uint16_t* Day, uint16_t* Hour,
                             uint16_t* Min, uint16_t* Sec) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Year, Mon, Day, Hour, Min, Sec)) return kBadArgument;
        // The time is fetched into a local buffer so that the caller gets all of the fields or, on
        // an error, none of them.
        uint16_t words[6] = {};
        const uint16_t s = cardcmd::Bus_GetSystemTime(&c, words);
        if (s != kOk) return s;
        // Pairs each output with its word by position: words[0] goes to Year and words[5] to Sec.
        // Reordering this table would mix up the fields without any compile error.
        uint16_t* outs[6] = {Year, Mon, Day, Hour, Min, Sec};
        for (int i = 0; i < 6; ++i)
            if (outs[i] != nullptr) *outs[i] = words[i];
        return kOk;
    });
    KAR_LOG(status, "fex_get_system_time:CardNo:%d,Year:%d,Mon:%d,Day:%d,Hour:%d,Min:%d,Sec:%d", CardNo, log_out(Year),
            log_out(Mon), log_out(Day), log_out(Hour), log_out(Min), log_out(Sec));
    return status;
}

// ---- hot connect, redundancy, master state and diagnosis ----

uint16_t fex_hot_connect_accept_topo_change(uint16_t CardNo, uint16_t Channel) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_HotConnectAccept(&c, Channel); });
    KAR_LOG(status, "fex_hot_connect_accept_topo_change:CardNo:%d,Channel:%d", CardNo, Channel);
    return status;
}

uint16_t fex_hot_connect_get_mode(uint16_t CardNo, int32_t* Mode, uint16_t* BoardClose, uint16_t* ErrStop) {
    // The record holds 32-bit items while BoardClose and ErrStop are 16-bit outputs, so these two
    // are collected here first. Pointing the table at the caller's variables would overwrite
    // memory beyond them.
    int32_t board_close = 0;
    int32_t err_stop = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Mode, BoardClose, ErrStop)) return kBadArgument;
        // Follows the record's order: mode, board close, error stop. Mode is already 32 bits wide,
        // so it is filled in directly and needs no copy afterwards.
        int32_t* const outs[3] = {Mode, &board_close, &err_stop};
        const uint16_t s = query_i32_values(c, cardcmd::Bus_GetHotConnectMode, outs);
        // Must come before the copies below; otherwise a failed query would overwrite the caller's
        // two outputs with the initial zeros.
        if (s != kOk) return s;
        // not sent: an output handed to the caller
        if (BoardClose != nullptr) *BoardClose = static_cast<uint16_t>(board_close);
        // not sent: an output handed to the caller
        if (ErrStop != nullptr) *ErrStop = static_cast<uint16_t>(err_stop);
        return kOk;
    });
    KAR_LOG(status, "fex_hot_connect_get_mode:CardNo:%d,Mode:%d,BoardClose:%d,ErrStop:%d", CardNo, log_out(Mode),
            log_out(BoardClose), log_out(ErrStop));
    return status;
}

uint16_t fex_hot_connect_get_group_num(uint16_t CardNo, uint32_t* GroupNum) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(GroupNum)) return kBadArgument;
        // Writes straight into the caller's variable without a local copy, so what it holds after
        // a failure depends on the command.
        return cardcmd::Bus_GetHotConnectGroupNum(&c, GroupNum);
    });
    if (log_rule_standard(status))
        mh::card::write_card_log("%s,L:%u,fex_hot_connect_get_group_num:CardNo:%d, GroupNum:%d, return:%d\r\n",
                                 kKarSource, static_cast<unsigned>(__LINE__), CardNo,
                                 static_cast<int32_t>(log_out(GroupNum)), log_status(status));
    return status;
}

uint16_t fex_hot_connect_get_group_present(uint16_t CardNo, int32_t GroupIndex, uint16_t* Present) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Present)) return kBadArgument;
        // Cleared before the request, so a query that fails without writing leaves 0 and not an
        // old value from an earlier call. A refused pointer returns before this and changes
        // nothing.
        if (Present != nullptr) *Present = 0;
        return cardcmd::Bus_GetHotConnectGroupPresent(&c, GroupIndex, Present);
    });
    KAR_LOG(status, "fex_hot_connect_get_group_present:CardNo:%d,GroupIndex:%d,Present:%d", CardNo, GroupIndex,
            log_out(Present));
    return status;
}

uint16_t fex_hot_connect_get_all_group_present(uint16_t CardNo, int32_t* GroupNum, int32_t* PresentList) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(GroupNum, PresentList)) return kBadArgument;
        // Despite its name, PresentList receives a single int32_t, the second item of a two-item
        // record. The caller needs room for one value, not one per group.
        int32_t* const outs[2] = {GroupNum, PresentList};
        return query_i32_values(c, cardcmd::Bus_GetHotConnectAllPresent, outs);
    });
    KAR_LOG(status, "fex_hot_connect_get_all_group_present:CardNo:%d,GroupNum:%d,PresentList:%d", CardNo,
            log_out(GroupNum), log_out(PresentList));
    return status;
}

uint16_t fex_hot_connect_get_slave_group(uint16_t CardNo, uint16_t NodeId, uint32_t* GroupIndex) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(GroupIndex)) return kBadArgument;
        // Same precaution as for Present above: the old group index is cleared first, so a 0 on
        // return has to be read together with the status.
        if (GroupIndex != nullptr) *GroupIndex = 0;
        return cardcmd::Bus_GetHotConnectSlaveGroup(&c, NodeId, GroupIndex);
    });
    KAR_LOG(status, "fex_hot_connect_get_slave_group:CardNo:%d,NodeId:%d,GroupIndex:%d", CardNo, NodeId,
            static_cast<int32_t>(log_out(GroupIndex)));
    return status;
}

uint16_t fex_hot_connect_get_group_slaves(uint16_t CardNo, int32_t GroupIndex, uint16_t* SlaveNum,
                                          uint16_t* SlaveList) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Both pointers are handed on as given, without the all_given check used by the
        // neighbouring getters, so how they are treated is decided in the command.
        return cardcmd::Bus_GetHotConnectGroupSlaves(&c, GroupIndex, SlaveNum, SlaveList);
    });
    // Only the first list entry is logged, next to the count, so the line does not show the full
    // membership of a larger group.
    KAR_LOG(status, "fex_hot_connect_get_group_slaves:CardNo:%d,GroupIndex:%d,SlaveNum:%d,SlaveList:%d", CardNo,
            GroupIndex, log_out(SlaveNum), log_elem(SlaveList, 0));
    return status;
}

uint16_t fex_get_cable_redundancy_enable(uint16_t CardNo, uint16_t* Enable, uint16_t* ErrStop) {
    CardContext* c = card_ctx(CardNo);
    // This and the next check return before the log call, so an unknown card or a refused output
    // leaves no log line, unlike in the with_card functions.
    if (c == nullptr) return kBadCard;
    if (!all_given(Enable, ErrStop)) return kBadArgument;
    const uint16_t status = cardcmd::Bus_GetCableRedundancyEnable(c, Enable, ErrStop);
    KAR_LOG(status, "fex_get_cable_redundancy_enable:CardNo:%d,Enable:%d,ErrStop:%d", CardNo, log_out(Enable),
            log_out(ErrStop));
    return status;
}

uint16_t fex_get_num_connected_slaves_red(uint16_t CardNo, int32_t* BrkMainSlaves, int32_t* BrkRedSlaves,
                                          int32_t* CurMainSlaves, int32_t* CurRedSlaves) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(BrkMainSlaves, BrkRedSlaves, CurMainSlaves, CurRedSlaves)) return kBadArgument;
    // Four pointers of one type are passed in a row, so their order is the only thing that tells
    // them apart: the two Brk counts first, then the two Cur counts, main before red in each pair.
    const uint16_t status =
        cardcmd::Bus_GetRedundancySlaveCounts(c, BrkMainSlaves, BrkRedSlaves, CurMainSlaves, CurRedSlaves);
    KAR_LOG(status,
            "fex_get_num_connected_slaves_red:CardNo:%d,BrkMainSlaves:%d,BrkRedSlaves:%d,CurMainSlaves:%d,"
            "CurRedSlaves:%d",
            CardNo, log_out(BrkMainSlaves), log_out(BrkRedSlaves), log_out(CurMainSlaves), log_out(CurRedSlaves));
    return status;
}

uint16_t fex_get_master_state(uint16_t CardNo, uint32_t* States) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(States)) return kBadArgument;
        return cardcmd::Bus_GetMasterState(&c, States);
    });
    // The state is unsigned for the caller and cast only for "%d"; a value with the top bit set is
    // logged as a negative number.
    KAR_LOG(status, "fex_get_master_state:CardNo:%d,States:%d", CardNo, static_cast<int32_t>(log_out(States)));
    return status;
}

uint16_t fex_set_master_state(uint16_t CardNo, int32_t States) {
    // States is passed on without a range check here, and the returned status is that of the
    // request. The resulting state can be read with fex_get_master_state.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_SetMasterState(&c, States); });
    KAR_LOG(status, "fex_set_master_state:CardNo:%d,States:%d", CardNo, States);
    return status;
}

uint16_t fex_get_master_diagnosis_info(uint16_t CardNo, int32_t* NumSlavesFound, int32_t* NumDCSlavesFound,
                                       int32_t* NumCfgSlaves, int32_t* NumMbxSlaves, int32_t* TXFrames,
                                       int32_t* RXFrames, int32_t* LostFrames, int32_t* CyclicFrames,
                                       int32_t* CyclicLostFrames, int32_t* AcyclicFrames, int32_t* AcyclicLostFrames) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The check covers all eleven outputs at once and runs before the request, so a refusal
        // leaves every counter variable untouched.
        if (!all_given(NumSlavesFound, NumDCSlavesFound, NumCfgSlaves, NumMbxSlaves, TXFrames, RXFrames, LostFrames,
                       CyclicFrames, CyclicLostFrames, AcyclicFrames, AcyclicLostFrames))
            return kBadArgument;
        // The table must follow the order of the record that Bus_GetMasterDiagnosis fills. Its
        // length of 11 is checked against that record at compile time, but two swapped entries
        // would just report one counter under another's name.
        int32_t* const outs[11] = {NumSlavesFound,   NumDCSlavesFound, NumCfgSlaves,     NumMbxSlaves,
                                   TXFrames,         RXFrames,         LostFrames,       CyclicFrames,
                                   CyclicLostFrames, AcyclicFrames,    AcyclicLostFrames};
        return query_i32_values(c, cardcmd::Bus_GetMasterDiagnosis, outs);
    });
    // The format has twelve "%d" fields, one for the card and eleven for the counters in table
    // order. A new counter needs a change in the check, the table, the format and this argument
    // list together.
    KAR_LOG(status,
            "fex_get_master_diagnosis_info:CardNo:%d,NumSlavesFound:%d,NumDCSlavesFound:%d,NumCfgSlaves:%d,"
            "NumMbxSlaves:%d,TXFrames:%d,RXFrames:%d,LostFrames:%d,CyclicFrames:%d,CyclicLostFrames:%d,"
            "AcyclicFrames:%d,AcyclicLostFrames:%d",
            CardNo, log_out(NumSlavesFound), log_out(NumDCSlavesFound), log_out(NumCfgSlaves), log_out(NumMbxSlaves),
            log_out(TXFrames), log_out(RXFrames), log_out(LostFrames), log_out(CyclicFrames), log_out(CyclicLostFrames),
            log_out(AcyclicFrames), log_out(AcyclicLostFrames));
    return status;
}

uint16_t fex_clear_master_diagnosis_info(uint16_t CardNo, uint16_t Channel) {
    // The clear is addressed by Channel, while fex_get_master_diagnosis_info takes no channel and
    // reads one record for the card.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_ClearMasterDiagnosis(&c, Channel); });
    KAR_LOG(status, "fex_clear_master_diagnosis_info:CardNo:%d,Channel:%d", CardNo, Channel);
    return status;
}
